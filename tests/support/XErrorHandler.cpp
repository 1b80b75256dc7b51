#include "XErrorHandler.h"

#include <X11/Xlib.h>

namespace qvtest
{
void installQuietXErrorHandler()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}
} // namespace qvtest
