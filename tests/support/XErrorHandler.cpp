/*
 * Replaces Xlib's process-wide error handler with one that counts atomically and returns, so the
 * process carries on after an error.
 */
#include "XErrorHandler.h"

#include <X11/Xlib.h>

#include <atomic>

namespace qvtest
{
namespace
{
std::atomic<int> errorCount { 0 };
}

void installQuietXErrorHandler()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*)
                      {
                          ++errorCount;
                          return 0;
                      });
}

int quietXErrorCount()
{
    return errorCount.load();
}
} // namespace qvtest
