/* KTWIN.H: the Kestrelia for Windows interface.
   Every function takes 32-bit integers, doubles and pointers to caller-owned data and returns a
   32-bit integer (kt_xworld, kt_yworld and kt_swlength return a double). Device contexts, palettes,
   cursors and fonts are passed as their Windows handle types; any other argument or result that
   carries a handle or a memory address is an intptr_t. Both are 32 bits on 32-bit Windows and the
   size of a pointer elsewhere. Functions marked "DirectX variant only" exist in KTW32DD alone.
   The header brings in <windows.h>, so a program that includes only this header has the Windows
   types and calls it needs. */
#ifndef KTWIN_H
#define KTWIN_H

#include <stdint.h>
#include <windows.h>

#if defined(_WIN32) && !defined(_WIN64)
#define KT_API __stdcall
#else
#define KT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Library state, start-up and shut-down */
int KT_API kt_vbfin(void);
int KT_API kt_vbinit(void);

/* DirectDraw and Direct3D bring-up */
int KT_API kt_ddapply(int generation);                                        /* DirectX variant only */

/* Virtual buffer manager */
intptr_t KT_API kt_getline(int y);
int KT_API kt_setclip(int minx, int maxx, int miny, int maxy);
int KT_API kt_sethpage(int handle);
intptr_t KT_API kt_vbaddr(int handle);
int KT_API kt_vballoc(int width, int height);
int KT_API kt_vbclose(void);
int KT_API kt_vbcolors(void);
int KT_API kt_vbdepth(int depth);
int KT_API kt_vbfree(int handle);
int KT_API kt_vbhandle(void);
int KT_API kt_vbopen(int handle);
int KT_API kt_vbsize(int width, int height);

/* Showing buffers in the window */
int KT_API kt_setdc(HDC hdc);
int KT_API kt_vbpaste(int minx, int maxx, int miny, int maxy, int x, int y);
int KT_API kt_vbscale(int minx, int maxx, int miny, int maxy, int dminx, int dmaxx, int dminy, int dmaxy);

/* DirectDraw control functions */

/* kt_ddsetup flags, combined with |; kt_ddsetup keeps the five low bits. */
#define KT_DX_BLIT 0         /* no page flipping: buffers are shown by blits to the primary surface */
#define KT_DX_FLIP 1         /* full-screen page flipping; the back buffer becomes buffer 0 */
#define KT_DX_SOFTWARE_3D 2  /* a software Direct3D device may be used (full screen, flipping) */
#define KT_DX_HARDWARE_3D 4  /* a hardware Direct3D device may be used (full screen, flipping) */
#define KT_DX_ZBUFFER 8      /* Direct3D with a z-buffer */
#define KT_DX_NO_FALLBACK 16 /* no fallback between 24- and 32-bit full-screen modes */

int KT_API kt_ddflip(void);                                                   /* DirectX variant only */
int KT_API kt_ddframe(int flag);                                              /* DirectX variant only */
int KT_API kt_ddfreedc(HDC hdc);                                              /* DirectX variant only */
HDC KT_API kt_ddgetdc(void);                                                  /* DirectX variant only */
intptr_t KT_API kt_ddgetobj(int index);                                       /* DirectX variant only */
int KT_API kt_ddgetversion(void);                                             /* DirectX variant only */
intptr_t KT_API kt_ddlock(void);                                              /* DirectX variant only */
int KT_API kt_ddmemory(int flag);                                             /* DirectX variant only */
int KT_API kt_ddrestore(void);                                                /* DirectX variant only */
int KT_API kt_ddsetblt(int flag);                                             /* DirectX variant only */
int KT_API kt_ddsetobj(intptr_t object, int index);                           /* DirectX variant only */
int KT_API kt_ddsetup(int width, int height, int depth, int flags);           /* DirectX variant only */
int KT_API kt_ddsetversion(int lowest, int highest);                          /* DirectX variant only */
int KT_API kt_ddstatus(void);                                                 /* DirectX variant only */
int KT_API kt_ddunlock(void);                                                 /* DirectX variant only */
int KT_API kt_ddusage(void);                                                  /* DirectX variant only */
int KT_API kt_gdiflip(void);                                                  /* DirectX variant only */

/* Colour values and palettes */
int KT_API kt_colors(void);
HPALETTE KT_API kt_defpal(void);
int KT_API kt_getcolor(void);
int KT_API kt_getdacs(int first, int count, unsigned char* rgb);
int KT_API kt_gethcbpp(void);
int KT_API kt_getrgb(int index, int* red, int* green, int* blue);
HPALETTE KT_API kt_logpal(int first, int count, const unsigned char* rgb);
int KT_API kt_mapdacs(const unsigned char* src, unsigned char* dst, int count);
int KT_API kt_maprgb(int red, int green, int blue);
int KT_API kt_opacity(int opacity);
int KT_API kt_realize(HPALETTE palette);
int KT_API kt_setcolor(int index);
int KT_API kt_setcolorrgb(int red, int green, int blue);
int KT_API kt_setdacs(int first, int count, const unsigned char* rgb);
int KT_API kt_setrgb(int index, int red, int green, int blue);
int KT_API kt_tcdefine(int index, int flag);
int KT_API kt_unmaprgb(int value, int* red, int* green, int* blue);

/* Client and view coordinates */
int KT_API kt_getview(int* vminx, int* vmaxx, int* vminy, int* vmaxy, int* bminx, int* bmaxx, int* bminy, int* bmaxy);
int KT_API kt_setview(int vminx, int vmaxx, int vminy, int vmaxy, int bminx, int bmaxx, int bminy, int bmaxy);
int KT_API kt_xclient(int x);
int KT_API kt_xvb(int x);
int KT_API kt_xview(int x);
int KT_API kt_yclient(int y);
int KT_API kt_yvb(int y);
int KT_API kt_yview(int y);

/* Keyboard, mouse, display modes and timing */
int KT_API kt_getclock(void);
int KT_API kt_kbtest(int scancode);
int KT_API kt_measure(void);
int KT_API kt_modeset(int width, int height, int bpp, int flag);
int KT_API kt_modetest(int width, int height, int bpp);
int KT_API kt_mousecur(HCURSOR cursor);
int KT_API kt_mouseini(void);
int KT_API kt_mouselim(int minx, int maxx, int miny, int maxy);
int KT_API kt_mousemov(int x, int y);
int KT_API kt_mousepos(int* x, int* y);
HCURSOR KT_API kt_mouseptr(const void* masks, int hotx, int hoty);
int KT_API kt_mousesiz(int size);
int KT_API kt_mousevis(int flag);
int KT_API kt_stall(int count);
int KT_API kt_trig(int angle, double* cosine, double* sine);
int KT_API kt_version(int* major, int* minor);
int KT_API kt_waitfor(int ticks);

/* Printing and the clipboard */
int KT_API kt_clip2vb(int minx, int maxx, int miny, int maxy, int flags);
int KT_API kt_printdc(HDC hdc);
int KT_API kt_printer(int command);
int KT_API kt_vb2clip(int minx, int maxx, int miny, int maxy);
int KT_API kt_vbprint(int minx, int maxx, int miny, int maxy, int pminx, int pmaxx, int pminy, int pmaxy, int units);

/* State accessors */
int KT_API kt_getclip(int* minx, int* maxx, int* miny, int* maxy);
HDC KT_API kt_getdc(void);
int KT_API kt_getdepth(void);
int KT_API kt_getmaxx(void);
int KT_API kt_getmaxy(void);
int KT_API kt_getxbox(void);
int KT_API kt_getxjust(void);
int KT_API kt_getxpos(void);
int KT_API kt_getybox(void);
int KT_API kt_getyjust(void);
int KT_API kt_getypos(void);

/* World coordinates */
int KT_API kt_arcw(double radius, int start, int end);
int KT_API kt_boxw(double minx, double maxx, double miny, double maxy);
int KT_API kt_boxxw(double minx, double maxx, double miny, double maxy);
int KT_API kt_circlefw(double radius);
int KT_API kt_circlew(double radius);
int KT_API kt_clprectw(double minx, double maxx, double miny, double maxy);
int KT_API kt_dashrw(double dx, double dy, int pattern);
int KT_API kt_dashw(double x, double y, int pattern);
int KT_API kt_drawrw(double dx, double dy);
int KT_API kt_drawrxw(double dx, double dy);
int KT_API kt_draww(double x, double y);
int KT_API kt_drawxw(double x, double y);
int KT_API kt_drectw(double minx, double maxx, double miny, double maxy, const unsigned char* matrix);
int KT_API kt_ellipsew(double xradius, double yradius);
int KT_API kt_ellipsfw(double xradius, double yradius);
int KT_API kt_floodw(double x, double y);
int KT_API kt_getworld(double* minx, double* maxx, double* miny, double* maxy);
int KT_API kt_initw(void);
int KT_API kt_moverw(double dx, double dy);
int KT_API kt_movew(double x, double y);
int KT_API kt_paintw(double x, double y);
int KT_API kt_pointw(double x, double y);
int KT_API kt_pointxw(double x, double y);
int KT_API kt_polygonw(const double* x, const double* y, int count);
int KT_API kt_rectw(double minx, double maxx, double miny, double maxy);
int KT_API kt_setclipw(double minx, double maxx, double miny, double maxy);
int KT_API kt_setworld(double minx, double maxx, double miny, double maxy);
int KT_API kt_xscreen(double x);
double KT_API kt_xworld(int x);
int KT_API kt_yscreen(double y);
double KT_API kt_yworld(int y);

/* Points and the graphics position */
int KT_API kt_getpixel(int x, int y);
int KT_API kt_move(int x, int y);
int KT_API kt_moverel(int dx, int dy);
int KT_API kt_point(int x, int y);
int KT_API kt_pointx(int x, int y);
int KT_API kt_putpixel(int x, int y);

/* Lines and dashed lines */
int KT_API kt_dash(int x, int y, int pattern);
int KT_API kt_dashrel(int dx, int dy, int pattern);
int KT_API kt_draw(int x, int y);
int KT_API kt_drawrel(int dx, int dy);
int KT_API kt_drawrelx(int dx, int dy);
int KT_API kt_drawx(int x, int y);

/* Rectangles, boxes and page fills */
int KT_API kt_box(int minx, int maxx, int miny, int maxy);
int KT_API kt_boxdepth(int hwidth, int vwidth);
int KT_API kt_boxx(int minx, int maxx, int miny, int maxy);
int KT_API kt_clprect(int minx, int maxx, int miny, int maxy);
int KT_API kt_clprectx(int minx, int maxx, int miny, int maxy);
int KT_API kt_drect(int minx, int maxx, int miny, int maxy, const unsigned char* matrix);
int KT_API kt_erase(void);
int KT_API kt_fillpage(void);
int KT_API kt_rect(int minx, int maxx, int miny, int maxy);
int KT_API kt_rectx(int minx, int maxx, int miny, int maxy);

/* Circles, ellipses and arcs */
int KT_API kt_arc(int r, int start, int end);
int KT_API kt_circle(int r);
int KT_API kt_circlef(int r);
int KT_API kt_ellipse(int rx, int ry);
int KT_API kt_ellipsef(int rx, int ry);

/* Text through GDI */
int KT_API kt_fontdc(HDC hdc);
int KT_API kt_fontload(int index);
int KT_API kt_justify(int horiz, int vert);
int KT_API kt_logfont(HFONT hfont);
int KT_API kt_print(const char* text, int count);

/* Stroke characters */
int KT_API kt_setangle(double degrees);
int KT_API kt_setratio(double ratio);
int KT_API kt_setsize(int pixels);
int KT_API kt_setsizew(double size);
int KT_API kt_swchar(const char* text, int count, int just);
double KT_API kt_swlength(const char* text, int count);
int KT_API kt_swtext(char* text, int count, int just);

/* Convex polygon fill and outlines */
int KT_API kt_polyedge(int flag);
int KT_API kt_polyfill(const int* vertices, int unused, int count);
int KT_API kt_polygon(const int* x, const int* y, int count);
int KT_API kt_polyline(const int* vertices, int count);
int KT_API kt_polyoff(int xoff, int yoff);

/* Gouraud shading */
int KT_API kt_gouraud(const int* vertices, const unsigned char* colors, int count);

/* Z-buffer and z-buffered drawing */
int KT_API kt_drawz(int x, int y, double z0, double z1);
int KT_API kt_gouraudz(const int* vertices, const unsigned char* colors, const double* depths, int count);
int KT_API kt_polyfilz(const int* vertices, const double* depths, int count);
intptr_t KT_API kt_zballoc(int width, int height);
int KT_API kt_zbframe(void);
int KT_API kt_zbfree(intptr_t handle);
int KT_API kt_zbopen(intptr_t handle);

/* Point in polygon */
int KT_API kt_inside(const int* vertices, int count, int x, int y);

/* Flood fill and paint */
int KT_API kt_flood(int x, int y);
int KT_API kt_paint(int x, int y);

/* 256-colour image transfers */
int KT_API kt_clpimage(const unsigned char* image, int width, int height);
int KT_API kt_drwimage(const unsigned char* image, int width, int height);
int KT_API kt_flpimage(const unsigned char* image, int width, int height);
int KT_API kt_getimage(unsigned char* image, int width, int height);
int KT_API kt_putimage(const unsigned char* image, int width, int height);
int KT_API kt_revimage(const unsigned char* image, int width, int height);

/* Direct-colour bitmap transfers */
int KT_API kt_clipdcb(const unsigned char* bitmap, int width, int height);
int KT_API kt_drawdcb(const unsigned char* bitmap, int width, int height);
int KT_API kt_flipdcb(const unsigned char* bitmap, int width, int height);
int KT_API kt_getdcb(unsigned char* bitmap, int width, int height);
int KT_API kt_putdcb(const unsigned char* bitmap, int width, int height);
int KT_API kt_revdcb(const unsigned char* bitmap, int width, int height);

/* Mono bitmaps */
int KT_API kt_clipmap(const unsigned char* map, int width, int height);
int KT_API kt_drawmap(const unsigned char* map, int width, int height);
int KT_API kt_getmap(unsigned char* map, int width, int height);

/* Images in memory */
int KT_API kt_cut(const unsigned char* large, unsigned char* piece, int x, int y, int lwidth, int pwidth, int pheight);
int KT_API kt_cutdcb(const unsigned char* large, unsigned char* piece, int x, int y, int lwidth, int pwidth, int pheight);
int KT_API kt_imagebuf(unsigned char* buffer, int size);
int KT_API kt_imagesiz(int width, int height);
int KT_API kt_invdcb(unsigned char* bitmap, int width, int height);
int KT_API kt_invert(unsigned char* image, int width, int height);
int KT_API kt_paste(unsigned char* large, const unsigned char* piece, int x, int y, int lwidth, int pwidth, int pheight);
int KT_API kt_pastedcb(unsigned char* large, const unsigned char* piece, int x, int y, int lwidth, int pwidth, int pheight);

/* Copies between buffers and scrolling */
int KT_API kt_copypage(int source, int dest);
int KT_API kt_scroll(int minx, int maxx, int miny, int maxy, int jump, int type);
int KT_API kt_vbcopy(int minx, int maxx, int miny, int maxy, int x, int y, int source, int dest);
int KT_API kt_vbtccopy(int minx, int maxx, int miny, int maxy, int x, int y, int source, int dest);
int KT_API kt_vbtcopy(int minx, int maxx, int miny, int maxy, int x, int y, int key, int source, int dest);
int KT_API kt_vbtzcopy(int minx, int maxx, int miny, int maxy, int x, int y, int source, int dest);

/* Rotation */
int KT_API kt_rotate(const unsigned char* source, unsigned char* dest, int width, int height, int angle);
int KT_API kt_rotdcb(const unsigned char* source, unsigned char* dest, int width, int height, int angle);
int KT_API kt_rotsize(int width, int height, int angle, int* nwidth, int* nheight);

/* Scaling and shearing */
int KT_API kt_scale(const unsigned char* source, unsigned char* dest, int width, int height, int nwidth, int nheight);
int KT_API kt_scaledcb(const unsigned char* source, unsigned char* dest, int width, int height, int nwidth, int nheight);
int KT_API kt_shear(const unsigned char* source, unsigned char* dest, int width, int height, int nsize, int type);
int KT_API kt_sheardcb(const unsigned char* source, unsigned char* dest, int width, int height, int nsize, int type);

/* Direct-colour format conversion */
int KT_API kt_transdcb(const unsigned char* source, unsigned char* dest, int sformat, int dformat, int count);

/* Colour reduction */
int KT_API kt_reduce(int offset, int count, unsigned char* palette);

/* Colour filters */
int KT_API kt_blend(int fg, int bg);
int KT_API kt_blend50(int value1, int value2);
int KT_API kt_blenddcb(const unsigned char* fg, const unsigned char* bg, unsigned char* result, int count);
int KT_API kt_blendvar(const unsigned char* fg, const unsigned char* bg, const unsigned char* opacity, unsigned char* result, int count);
int KT_API kt_blendvb(const unsigned char* fg, const unsigned char* bg, int width, int height);
int KT_API kt_blendvbv(const unsigned char* fg, const unsigned char* bg, const unsigned char* opacity, int width, int height);
int KT_API kt_contdcb(const unsigned char* source, unsigned char* result, int low, int high, int count);
int KT_API kt_contrgb(unsigned char* rgb, int low, int high, int count);
int KT_API kt_contvb(int low, int high, int width, int height);
int KT_API kt_gammadcb(const unsigned char* source, unsigned char* result, double gamma, int count);
int KT_API kt_gammargb(unsigned char* rgb, double gamma, int count);
int KT_API kt_gammavb(double gamma, int width, int height);
int KT_API kt_graydcb(const unsigned char* source, unsigned char* result, int count);
int KT_API kt_grayrgb(unsigned char* rgb, int count);
int KT_API kt_grayvb(int width, int height);
int KT_API kt_photodcb(const unsigned char* source, unsigned char* result, int count);
int KT_API kt_photorgb(unsigned char* rgb, int count);
int KT_API kt_photovb(int width, int height);

/* BMP headers and reader */
int KT_API kt_bmphead(const char* filename, void* header);
int KT_API kt_bmppal(const char* filename, unsigned char* palette);
int KT_API kt_bmpsize(const void* header, int* width, int* height);
int KT_API kt_showbmp(const char* filename, int flags);

/* BMP writer */
int KT_API kt_makebmp(int minx, int maxx, int miny, int maxy, int bits, const char* filename);

/* PCX headers and reader */
int KT_API kt_pcxhead(const char* filename, void* header);
int KT_API kt_pcxpal(const char* filename, unsigned char* palette);
int KT_API kt_pcxrange(const void* header, int* minx, int* maxx, int* miny, int* maxy);
int KT_API kt_pcxsize(const void* header, int* width, int* height);
int KT_API kt_showpcx(const char* filename, int flags);

/* PCX writer */
int KT_API kt_makepcx(int minx, int maxx, int miny, int maxy, const char* filename);

/* JPEG headers */
int KT_API kt_jpeghead(const char* filename, void* header);
int KT_API kt_jpegsize(const void* header, int* width, int* height);

/* Baseline JPEG decoder */
int KT_API kt_showjpeg(const char* filename, int flags);

/* FLI/FLC animation player */
int KT_API kt_flicdone(const void* context);
int KT_API kt_flichead(const char* filename, void* header);
int KT_API kt_flicopen(const char* filename, void* context);
int KT_API kt_flicplay(void* context, int frames, int flags);
int KT_API kt_flicsize(const void* header, int* width, int* height);
int KT_API kt_flicskip(void* context, int frames);
int KT_API kt_showflic(const char* filename, int passes, int flags);

/* AVI playback */
int KT_API kt_avihead(const char* filename, void* header);
int KT_API kt_aviopen(const char* filename, int* context);
int KT_API kt_avipal(const char* filename, unsigned char* palette);
int KT_API kt_aviplay(int* context, int frames, int flags);
int KT_API kt_avisize(const void* header, int* width, int* height);
int KT_API kt_aviskip(int* context, int frames);
int KT_API kt_showavi(const char* filename, int passes, int flags);

/* AVI playback */
int KT_API kt_avidone(const int* context);

/* AVI recording */
int KT_API kt_aviframe(int* context, const unsigned char* pixels);
int KT_API kt_avimake(const char* filename, int* context, int codec, int width, int height, int bits, int quality, int rate);

/* 3D scene state and transforms */
int KT_API kt_3Daxisangle(double ax, double ay, double az, int angle);
int KT_API kt_3Daxisangleobject(double ax, double ay, double az, int angle);
int KT_API kt_3Dbehindviewer(double x, double y, double z, double distance);
int KT_API kt_3Dgetmatrix(double* matrix, int which);
int KT_API kt_3Dgetpov(double* x, double* y, double* z, double* fx, double* fy, double* fz);
int KT_API kt_3Dlookat(double eyex, double eyey, double eyez, double targetx, double targety, double targetz);
int KT_API kt_3Dmove(double x, double y, double z);
int KT_API kt_3Dmoveforward(double d);
int KT_API kt_3Dmoveforwardobject(double d);
int KT_API kt_3Dmoveobject(double x, double y, double z);
int KT_API kt_3Dmoveright(double d);
int KT_API kt_3Dmoverightobject(double d);
int KT_API kt_3Dmoveup(double d);
int KT_API kt_3Dmoveupobject(double d);
int KT_API kt_3Dpov(double x, double y, double z, int ax, int ay, int az);
int KT_API kt_3Droll(int angle);
int KT_API kt_3Drollobject(int angle);
int KT_API kt_3Drotate(double dx, double dy, double dz);
int KT_API kt_3Drotateobject(double dx, double dy, double dz);
int KT_API kt_3Drotateright(int angle);
int KT_API kt_3Drotaterightobject(int angle);
int KT_API kt_3Drotateup(int angle);
int KT_API kt_3Drotateupobject(int angle);
int KT_API kt_3Dsetmatrix(const double* matrix, int which, int rebuild);
int KT_API kt_3Dsetobject(double x, double y, double z, int ax, int ay, int az);
int KT_API kt_3Dtransform(const double* input, double* output, int count);
int KT_API kt_3Dtransformobject(const double* input, double* output, int count);
int KT_API kt_3Dupvector(double x, double y, double z);

/* Projection and depth clipping */
int KT_API kt_3Dproject(const double* input, int* output, int count);
int KT_API kt_3Dsetzclip(double znear, double zfar);
int KT_API kt_3Dviewport(int minx, int maxx, int miny, int maxy, double ratio);
int KT_API kt_3Dzclip(const double* input, double* output, int count);
int KT_API kt_3Dzcliprgb(const double* input, double* output, const unsigned char* colorsin, unsigned char* colorsout, int count);
int KT_API kt_3Dzcliptm(const double* input, double* output, const void* texin, void* texout, int count);

/* 3D lines and polygons */
int KT_API kt_3Dline(double x1, double y1, double z1, double x2, double y2, double z2);
int KT_API kt_3Dpolygon(const double* vertices, int count);
int KT_API kt_3Dpolygonobject(const double* vertices, int count);
int KT_API kt_3Drenderstate(int flags);
int KT_API kt_3Dshade(const double* vertices, const unsigned char* colors, int count);
int KT_API kt_3Dshadeobject(const double* vertices, const unsigned char* colors, int count);
int KT_API kt_3Dtexturemap(const double* vertices, const void* texcoords, int count);
int KT_API kt_3Dtexturemapobject(const double* vertices, const void* texcoords, int count);

/* Texture units */
int KT_API kt_tmdefine(const unsigned char* pixels, int width, int height);
int KT_API kt_tmevict(void);
int KT_API kt_tmfree(int unit);
int KT_API kt_tminit(int count);
int KT_API kt_tmselect(int unit);
int KT_API kt_tmspan(int length);
int KT_API kt_tmtransparency(int flag);
int KT_API kt_tmunits(int flag);

/* Software texture mapping */
int KT_API kt_texmap(const int* points, const void* texcoords, int count);
int KT_API kt_texmapp(const int* points, const void* texcoords, const double* depths, int count);
int KT_API kt_texmappz(const int* points, const void* texcoords, const double* depths, int count);
int KT_API kt_texmapz(const int* points, const void* texcoords, const double* depths, int count);

#ifdef __cplusplus
}
#endif

#endif
