// stdafx.h : include file for standard system include files,
//  or project specific include files that are used frequently, but
//      are changed infrequently
//

#if !defined($$FILE_NAME_SYMBOL$$)
#define $$FILE_NAME_SYMBOL$$

#if _MSC_VER > 1000
#pragma once
#endif // _MSC_VER > 1000

#define VC_EXTRALEAN		// Exclude rarely-used stuff from Windows headers

#include <afxwin.h>         // MFC core and standard components
#include <afxext.h>         // MFC extensions
$$IF(KT_AXSUP)
#include <afxdisp.h>        // MFC Automation classes
$$ENDIF
$$IF(KT_TB_REBAR)
#include <afxdtctl.h>		// MFC support for Internet Explorer 4 Common Controls
$$ENDIF
#ifndef _AFX_NO_AFXCMN_SUPPORT
#include <afxcmn.h>			// MFC support for Windows Common Controls
#endif // _AFX_NO_AFXCMN_SUPPORT

#include "ktwin.h"
$$IF(KT_FONTS)
#include "ktfwin.h"
$$ENDIF
$$IF(KT_IMAGE)
#include "ktiwin.h"
$$ENDIF

// Link the libraries automatically.
$$IF(KT_NATIVE)
#pragma comment(lib, "KTWVC32.LIB")
$$ELSE
#pragma comment(lib, "DDRAW.LIB")
#pragma comment(lib, "KTWVC32D.LIB")
$$ENDIF
$$IF(KT_FONTS)
#pragma comment(lib, "KTFWVC32.LIB")
$$ENDIF
$$IF(KT_IMAGE)
$$IF(KT_NATIVE)
#pragma comment(lib, "KTIWVC32.LIB")
$$ELSE
#pragma comment(lib, "KTIWVCDD.LIB")
$$ENDIF
$$ENDIF

//{{AFX_INSERT_LOCATION}}
$$INSERT_LOCATION_COMMENT$$

#endif // !defined($$FILE_NAME_SYMBOL$$)
