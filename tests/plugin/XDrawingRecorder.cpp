/*
 * Counts another program's X drawing requests by asking the server to report them. The constructor
 * searches the window tree for a window of a different client, then sets up a recording of that
 * client's requests. The control connection creates, disables and frees the context, while the
 * data connection carries the recorded stream. countRequest adds to the total as replies are
 * processed, which count() and the destructor trigger.
 */
#include "XDrawingRecorder.h"

#include <X11/Xlibint.h>     // the connection's resource mask
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <deque>

namespace qvtest
{
namespace
{
Display* asDisplay (void* d) { return static_cast<Display*> (d); }

/** The first window below top made by another client than top's, breadth first. */
::Window windowOfAnotherClient (Display* d, ::Window top)
{
    // The bits outside the mask identify the client. With mask 0x1fffff, 0x2a00003 belongs to
    // client base 0x2a00000 and 0x2c00001 to 0x2c00000, so the two differ.
    const auto mask = d->resource_mask;
    std::deque<::Window> queue { top };

    while (! queue.empty())
    {
        const auto w = queue.front();
        queue.pop_front();

        if ((w & ~mask) != (top & ~mask))
            return w;

        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;

        // On failure children is still null, so there is nothing to free and the search goes on
        // with the queue.
        if (XQueryTree (d, w, &root, &parent, &children, &numChildren) == 0)
            continue;

        for (unsigned int i = 0; i < numChildren; ++i)
            queue.push_back (children[i]);

        if (children != nullptr)
            XFree (children);
    }

    return 0;
}

void countRequest (XPointer closure, XRecordInterceptData* intercepted)
{
    // The stream also carries start and end markers, which are not requests. The data must be
    // freed whatever its category.
    if (intercepted->category == XRecordFromClient)
        ++*reinterpret_cast<int*> (closure);

    XRecordFreeData (intercepted);
}
} // namespace

XDrawingRecorder::XDrawingRecorder (juce::uint64 hostWindow)
{
    auto* c = XOpenDisplay (nullptr);
    auto* d = XOpenDisplay (nullptr);

    if (c == nullptr || d == nullptr)
    {
        if (c != nullptr) XCloseDisplay (c);
        if (d != nullptr) XCloseDisplay (d);
        return;
    }

    // Stored before the checks below, so the destructor closes both connections even when
    // recording never starts.
    control = c;
    data = d;

    int major = 0, minor = 0;
    const auto pluginWindow = windowOfAnotherClient (c, (::Window) hostWindow);

    if (! XRecordQueryVersion (c, &major, &minor) || pluginWindow == 0)
        return;

    // Every core drawing request (CopyArea to PutImage), and the shared-memory
    // image put that the framework uses where the server offers it.
    XRecordRange* ranges[2] = { XRecordAllocRange(), XRecordAllocRange() };
    ranges[0]->core_requests.first = X_CopyArea;
    ranges[0]->core_requests.last = X_PutImage;
    int numRanges = 1;

    int shmOpcode = 0, firstEvent = 0, firstError = 0;

    if (XQueryExtension (c, "MIT-SHM", &shmOpcode, &firstEvent, &firstError))
    {
        constexpr unsigned short shmPutImage = 3;
        // The server assigns an extension's major opcode at run time, hence the query. Each range
        // has equal ends and so matches a single request.
        ranges[1]->ext_requests.ext_major = { (unsigned char) shmOpcode, (unsigned char) shmOpcode };
        ranges[1]->ext_requests.ext_minor = { shmPutImage, shmPutImage };
        numRanges = 2;
    }

    // Any resource ID stands for the client that created it, so this window selects all of that
    // client's requests.
    XRecordClientSpec client = pluginWindow;
    context = XRecordCreateContext (c, 0, &client, 1, ranges, numRanges);

    for (auto* r : ranges)
        XFree (r);

    if (context == 0)
        return;

    // Requests on two connections have no fixed order, so the context must exist on the server
    // before the data connection names it.
    XSync (c, False);

    if (! XRecordEnableContextAsync (d, context, countRequest, reinterpret_cast<XPointer> (&requests)))
    {
        XRecordFreeContext (c, context);
        context = 0;
    }
}

XDrawingRecorder::~XDrawingRecorder()
{
    if (context != 0)
    {
        // The data connection is occupied by the recording, so the control connection has to end
        // it. The remaining replies are then processed while requests, which countRequest writes
        // to, still exists.
        XRecordDisableContext (asDisplay (control), context);
        XSync (asDisplay (control), False);
        XRecordProcessReplies (asDisplay (data));
        XRecordFreeContext (asDisplay (control), context);
        XSync (asDisplay (control), False);
    }

    if (data != nullptr) XCloseDisplay (asDisplay (data));
    if (control != nullptr) XCloseDisplay (asDisplay (control));
}

int XDrawingRecorder::count()
{
    if (context == 0)
        return 0;

    // A round trip on the control connection lets the server pass on what it
    // had received before it.
    XSync (asDisplay (control), False);
    // Runs countRequest for the replies that have arrived. The total is never reset, so a test
    // compares two calls: 12 and then 15 means 3 new requests.
    XRecordProcessReplies (asDisplay (data));
    return requests;
}
} // namespace qvtest
