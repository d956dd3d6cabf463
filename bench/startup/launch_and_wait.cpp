// Starts a program, waits until a window with the given title is mapped and
// reports the time from exec to map and the program's peak resident memory;
// then asks the window to close as a window manager would and reports the exit code.
//
// usage: quarn_launch_and_wait TITLE PROGRAM [ARGS...]
// prints: map_ms=<float> peak_kib=<int> exit=<int>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Windows come and go while we look at them; a vanished one is no error.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

std::string WindowTitle(Display* dpy, Window w)
{
    const Atom net_wm_name = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    std::string title;
    // clang-format off
    if (XGetWindowProperty(dpy, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &n, &after, &data) ==
            Success && data) {
        title.assign(reinterpret_cast<char*>(data), n);
        XFree(data);
    }
    // clang-format on
    return title;
}

long PeakKib(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Watches every top-level client from its creation on. A client counts as
// mapped once it is viewable, which under a reparenting window manager
// happens only when the manager's frame around it is mapped as well.
Window WaitForMappedWindow(Display* dpy, const std::string& wanted, int timeout_ms, Clock::time_point& mapped_at)
{
    std::set<Window> watched;
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    pollfd pfd{ConnectionNumber(dpy), POLLIN, 0};
    while (Clock::now() < until) {
        bool changed = false;
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == CreateNotify && ev.xcreatewindow.parent == DefaultRootWindow(dpy)) {
                XSelectInput(dpy, ev.xcreatewindow.window, StructureNotifyMask);
                watched.insert(ev.xcreatewindow.window);
            }
            changed = changed || ev.type == CreateNotify || ev.type == MapNotify || ev.type == ReparentNotify;
        }
        if (changed) {
            for (Window w : watched) {
                XWindowAttributes attrs;
                if (XGetWindowAttributes(dpy, w, &attrs) && attrs.map_state == IsViewable &&
                    WindowTitle(dpy, w) == wanted) {
                    mapped_at = Clock::now();
                    return w;
                }
            }
        }
        poll(&pfd, 1, 5);
    }
    return 0;
}

void RequestClose(Display* dpy, Window w)
{
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    XFlush(dpy);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXError);
    // Every window created below the root, at any depth, must be seen from its creation on.
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);

    const Clock::time_point started = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    Clock::time_point mapped_at;
    const Window w = WaitForMappedWindow(dpy, argv[1], 20000, mapped_at);
    if (!w) {
        std::fprintf(stderr, "no window \"%s\" appeared\n", argv[1]);
        kill(pid, SIGKILL);
        return 1;
    }
    usleep(300 * 1000);  // let it settle, so the peak covers the first paint
    const long peak = PeakKib(pid);
    RequestClose(dpy, w);
    int status = 0;
    waitpid(pid, &status, 0);
    const double map_ms = std::chrono::duration<double, std::milli>(mapped_at - started).count();
    std::printf("map_ms=%.2f peak_kib=%ld exit=%d\n", map_ms, peak,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    XCloseDisplay(dpy);
    return 0;
}
