//{{NO_DEPENDENCIES}}
// Microsoft Developer Studio generated include file.
// Used by $$root$$.rc
//
$$IF(KT_ABOUT_BOX)
#define IDD_ABOUTBOX                    100
$$ENDIF
#define IDR_MAINFRAME                   128
$$IF(KT_MDI)
#define IDR_$$KT_ROOT_SYMBOL$$TYPE                129
$$ENDIF
$$IF(KT_PRINTING)
#define IDS_PRINTER_MSG                 42749
#define IDS_PRINTER_NOT_DEFINED         42750
#define IDS_PRINTER_OFF_LINE            42751
#define IDS_PRINTER_NO_STRETCHDIB       42752
#define IDS_PRINTER_NO_DC               42753
$$ENDIF

// Next default values for new objects
//
#ifdef APSTUDIO_INVOKED
#ifndef APSTUDIO_READONLY_SYMBOLS
$$IF(KT_3DCTL)
#define _APS_3D_CONTROLS                1
$$ENDIF
#define _APS_NEXT_RESOURCE_VALUE        130
#define _APS_NEXT_COMMAND_VALUE         32771
#define _APS_NEXT_CONTROL_VALUE         1000
#define _APS_NEXT_SYMED_VALUE           101
#endif
#endif
