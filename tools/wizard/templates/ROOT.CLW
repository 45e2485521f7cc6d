; CLW file contains information for the MFC ClassWizard

[General Info]
Version=1
LastClass=$$KT_APP_CLASS$$
LastTemplate=CDialog
NewFileInclude1=#include "stdafx.h"
NewFileInclude2=#include "$$root$$.h"
LastPage=0

[CLS:$$KT_APP_CLASS$$]
Type=0
HeaderFile=$$root$$.h
ImplementationFile=$$root$$.cpp
Filter=N

[CLS:$$KT_FRAME_CLASS$$]
Type=0
HeaderFile=$$KT_FRAME_FILE$$.h
ImplementationFile=$$KT_FRAME_FILE$$.cpp
Filter=T

$$IF(KT_SDI || KT_MDI)
[CLS:$$KT_VIEW_CLASS$$]
Type=0
HeaderFile=$$KT_VIEW_FILE$$.h
ImplementationFile=$$KT_VIEW_FILE$$.cpp
Filter=W

$$ENDIF
$$IF(KT_MDI)
[CLS:$$KT_CHILD_FRAME_CLASS$$]
Type=0
HeaderFile=$$KT_CHILD_FRAME_FILE$$.h
ImplementationFile=$$KT_CHILD_FRAME_FILE$$.cpp
Filter=M

$$ENDIF
$$IF(KT_ABOUT_BOX)
[CLS:CAboutDlg]
Type=0
HeaderFile=$$root$$.cpp
ImplementationFile=$$root$$.cpp
Filter=D

[DLG:IDD_ABOUTBOX]
Type=1
Class=CAboutDlg
ControlCount=3
Control1=IDC_STATIC,static,1342177283
Control2=IDC_STATIC,static,1342308480
Control3=IDOK,button,1342373889

$$ENDIF
[ICO:IDR_MAINFRAME]
Type=1
Class=$$KT_FRAME_CLASS$$

$$IF(KT_SDI || KT_MDI)
[MNU:IDR_MAINFRAME]
Type=1
Class=$$KT_FRAME_CLASS$$

$$ENDIF
$$IF(KT_MDI)
[MNU:IDR_$$KT_ROOT_SYMBOL$$TYPE]
Type=1
Class=$$KT_FRAME_CLASS$$

$$ENDIF
$$IF(KT_TOOL_BAR)
[TB:IDR_MAINFRAME]
Type=1
Class=$$KT_FRAME_CLASS$$

$$ENDIF
