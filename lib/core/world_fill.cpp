// World forms of the flood fill and the paint: the point converts, the world position stays.
#include "state.h"

extern "C" {

int KT_API kt_floodw(double x, double y) { return kt_flood(kt_xscreen(x), kt_yscreen(y)); }
int KT_API kt_paintw(double x, double y) { return kt_paint(kt_xscreen(x), kt_yscreen(y)); }

}  // extern "C"
