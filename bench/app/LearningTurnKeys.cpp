// A learning turn of the running program as the learner has it: on an X server
// with a window manager, a real key (Alt+U "Umdrehen", Alt+G "Gewusst", sent
// through XTest as xdotool sends them) goes to the learning dialog, and the
// time runs until the next dialog is mapped and its painting has ended (the
// last damage on its window before a quiet spell). The program is started and
// brought to its first front dialog by bench/run_learning_turn_bench.sh, which
// also names the processes whose CPU time is shown beside the wall time.
//
// Counters per benchmark (medians over the turns, milliseconds):
//   mapped_ms    key press to the dialog's window mapped
//   painted_ms   key press to the end of its painting (the figure to read)
//   cpu_ms       CPU of the program (all threads) from the key press to the
//                end of the quiet spell
//   x_cpu_ms, wm_cpu_ms   the same for the X server and the window manager

#include <benchmark/benchmark.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long a dialog must stay without new damage for its painting to count as
// ended. The cursor of a text field blinks far more slowly.
constexpr milliseconds kQuiet(250);
constexpr milliseconds kTimeout(20'000);

double msBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// CPU time of a process, all threads, in nanoseconds (the scheduler's own count).
double cpuNanos(int pid) {
    if (pid <= 0)
        return 0;
    double total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = ::opendir(tasks.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
            double ns = 0;
            if (stat >> ns)
                total += ns;
        }
        ::closedir(dir);
    }
    return total;
}

int pidFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : 0;
}

struct Processes {
    int program = pidFromEnvironment("VOKABRIX_PID");
    int server = pidFromEnvironment("XSERVER_PID");
    int manager = pidFromEnvironment("WM_PID");
};

struct CpuSample {
    double program, server, manager;
    static CpuSample take(const Processes& p) {
        return {cpuNanos(p.program), cpuNanos(p.server), cpuNanos(p.manager)};
    }
};

// Watches the screen: every top-level window gets a damage object and its map
// events; the last damage of each window is kept with the time it came.
class Screen {
public:
    Screen() {
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            return;
        // Windows come and go while they are looked at.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        root_ = DefaultRootWindow(display_);
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error))
            return;
        int major = 0, minor = 0;
        if (!XTestQueryExtension(display_, &error, &error, &major, &minor))
            return;
        netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        activeWindow_ = XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
        XSelectInput(display_, root_, SubstructureNotifyMask | PropertyChangeMask);
        watchTree(root_, 2);
        readActive();
        XSync(display_, False);
        ready_ = true;
    }
    ~Screen() {
        if (display_)
            XCloseDisplay(display_);
    }
    bool ready() const { return ready_; }

    // A key with modifiers through XTest, as a keyboard gives it.
    void pressKeys(std::initializer_list<KeySym> keys) {
        std::vector<KeyCode> codes;
        for (KeySym key : keys)
            codes.push_back(XKeysymToKeycode(display_, key));
        for (KeyCode code : codes)
            XTestFakeKeyEvent(display_, code, True, CurrentTime);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            XTestFakeKeyEvent(display_, *it, False, CurrentTime);
        XFlush(display_);
    }

    // Handles the events that come before the deadline.
    void pump(Clock::time_point deadline) {
        for (;;) {
            while (XPending(display_))
                handleNext();
            const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return;
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0 && Clock::now() >= deadline)
                return;
        }
    }

    // The window with this title (its beginning) that was mapped after `since`.
    std::optional<Window> mappedSince(const std::string& title, Clock::time_point since) const {
        for (const auto& [window, state] : windows_)
            if (state.mapped && state.mappedAt >= since && state.title.rfind(title, 0) == 0)
                return window;
        return std::nullopt;
    }
    Clock::time_point mappedAt(Window w) const { return windows_.at(w).mappedAt; }
    std::optional<Clock::time_point> lastDamage(Window w) const { return windows_.at(w).damagedAt; }
    Window activeWindow() const { return active_; }
    // The mapped window with this title, whether new or not.
    std::optional<Window> shown(const std::string& title) const {
        for (const auto& [window, state] : windows_)
            if (state.mapped && state.title.rfind(title, 0) == 0)
                return window;
        return std::nullopt;
    }

private:
    struct WindowState {
        bool mapped = false;
        Clock::time_point mappedAt{};
        std::optional<Clock::time_point> damagedAt;
        std::string title;
    };

    // The windows already there: the window manager's frames and the
    // programs' windows inside them.
    void watchTree(Window w, int depth) {
        Window rootReturn, parent;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, w, &rootReturn, &parent, &children, &count))
            return;
        for (unsigned i = 0; i < count; ++i) {
            watch(children[i]);
            if (depth > 1)
                watchTree(children[i], depth - 1);
        }
        if (children)
            XFree(children);
    }

    void watch(Window w) {
        if (windows_.count(w))
            return;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display_, w, &attributes) || attributes.c_class != InputOutput)
            return;
        XSelectInput(display_, w, StructureNotifyMask | PropertyChangeMask);
        XDamageCreate(display_, w, XDamageReportRawRectangles);
        WindowState state;
        if (attributes.map_state == IsViewable) {
            state.mapped = true;
            state.title = titleOf(w);
        }
        windows_[w] = state;
    }

    std::string titleOf(Window w) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        std::string title;
        if (XGetWindowProperty(display_, w, netWmName_, 0, 1024, False, utf8_, &type, &format,
                               &items, &after, &data) == Success &&
            data) {
            title.assign(reinterpret_cast<char*>(data), items);
            XFree(data);
        }
        return title;
    }

    void readActive() {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, root_, activeWindow_, 0, 1, False, XA_WINDOW, &type,
                               &format, &items, &after, &data) == Success &&
            data) {
            if (items == 1)
                active_ = *reinterpret_cast<Window*>(data);
            XFree(data);
        }
    }

    void handleNext() {
        XEvent event;
        XNextEvent(display_, &event);
        const Clock::time_point now = Clock::now();
        if (event.type == damageEvent_ + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            auto found = windows_.find(damage.drawable);
            if (found != windows_.end())
                found->second.damagedAt = now;
            return;
        }
        switch (event.type) {
        case CreateNotify:
            if (event.xcreatewindow.parent == root_ && !event.xcreatewindow.override_redirect)
                watch(event.xcreatewindow.window);
            break;
        case MapNotify:
            if (auto found = windows_.find(event.xmap.window); found != windows_.end()) {
                found->second.mapped = true;
                found->second.mappedAt = now;
                found->second.damagedAt.reset();
                found->second.title = titleOf(event.xmap.window);
            }
            break;
        case UnmapNotify:
            if (auto found = windows_.find(event.xunmap.window); found != windows_.end())
                found->second.mapped = false;
            break;
        case DestroyNotify:
            windows_.erase(event.xdestroywindow.window);
            break;
        case PropertyNotify:
            if (event.xproperty.window == root_ && event.xproperty.atom == activeWindow_)
                readActive();
            else if (event.xproperty.atom == netWmName_)
                if (auto found = windows_.find(event.xproperty.window); found != windows_.end())
                    found->second.title = titleOf(event.xproperty.window);
            break;
        default:
            break;
        }
    }

    Display* display_ = nullptr;
    Window root_ = 0;
    int damageEvent_ = 0;
    Atom netWmName_ = 0, utf8_ = 0, activeWindow_ = 0;
    Window active_ = 0;
    std::map<Window, WindowState> windows_;
    bool ready_ = false;
};

Screen& screen() {
    static Screen instance;
    return instance;
}

struct Turn {
    double mapped = 0, painted = 0, cpu = 0, serverCpu = 0, managerCpu = 0;
};

const char* const kFront = "Vorderseite:";
const char* const kBack = "R\xC3\xBC"
                          "ckseite:";

// Waits until a dialog with the title is shown, painted and active, so that the
// next key goes to it.
bool settle(const std::string& title) {
    Screen& s = screen();
    const auto deadline = Clock::now() + kTimeout;
    while (Clock::now() < deadline) {
        s.pump(Clock::now() + milliseconds(20));
        const auto window = s.shown(title);
        if (!window || s.activeWindow() != *window)
            continue;
        const auto damaged = s.lastDamage(*window);
        if (damaged && Clock::now() - *damaged >= kQuiet)
            return true;
    }
    return false;
}

// Presses the keys on the dialog `from` and measures until the dialog `to` is
// mapped and painted.
std::optional<Turn> turn(const std::string& from, std::initializer_list<KeySym> keys,
                         const std::string& to, const Processes& processes) {
    Screen& s = screen();
    if (!settle(from)) {
        std::fprintf(stderr, "%s did not settle\n", from.c_str());
        return std::nullopt;
    }
    const CpuSample before = CpuSample::take(processes);
    const Clock::time_point start = Clock::now();
    s.pressKeys(keys);
    const auto deadline = start + kTimeout;
    std::optional<Window> next;
    while (!next && Clock::now() < deadline) {
        s.pump(Clock::now() + milliseconds(5));
        next = s.mappedSince(to, start);
    }
    if (!next) {
        std::fprintf(stderr, "no %s after the key\n", to.c_str());
        return std::nullopt;
    }
    // Painting has ended when the window stays without damage for a while.
    for (;;) {
        const auto damaged = s.lastDamage(*next);
        const Clock::time_point now = Clock::now();
        if (damaged && now - *damaged >= kQuiet)
            break;
        if (now >= deadline)
            return std::nullopt;
        s.pump(std::min(deadline, (damaged ? *damaged : now) + kQuiet));
    }
    const CpuSample after = CpuSample::take(processes);
    Turn t;
    t.mapped = msBetween(start, s.mappedAt(*next));
    t.painted = msBetween(start, *s.lastDamage(*next));
    t.cpu = (after.program - before.program) / 1e6;
    t.serverCpu = (after.server - before.server) / 1e6;
    t.managerCpu = (after.manager - before.manager) / 1e6;
    return t;
}

double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One learning turn per iteration: Alt+U on the front, Alt+G on the back. The
// benchmark's time is that of the step `timed` (0 = Umdrehen, 1 = Gewusst).
void runTurns(benchmark::State& state, int timed) {
    if (!screen().ready()) {
        state.SkipWithError("no X display with the damage and test extensions");
        return;
    }
    const Processes processes;
    std::vector<Turn> turns;
    for (auto _ : state) {
        const auto back = turn(kFront, {XK_Alt_L, XK_u}, kBack, processes);
        const auto front = back ? turn(kBack, {XK_Alt_L, XK_g}, kFront, processes) : std::nullopt;
        if (!front) {
            state.SkipWithError("the next learning dialog did not come");
            return;
        }
        const Turn& t = timed == 0 ? *back : *front;
        state.SetIterationTime(t.painted / 1000);
        turns.push_back(t);
    }
    const auto medianOf = [&](double Turn::*member) {
        std::vector<double> values;
        for (const Turn& t : turns)
            values.push_back(t.*member);
        return median(values);
    };
    state.counters["mapped_ms"] = medianOf(&Turn::mapped);
    state.counters["painted_ms"] = medianOf(&Turn::painted);
    state.counters["cpu_ms"] = medianOf(&Turn::cpu);
    state.counters["x_cpu_ms"] = medianOf(&Turn::serverCpu);
    state.counters["wm_cpu_ms"] = medianOf(&Turn::managerCpu);
}

void BM_TurnOverKey(benchmark::State& state) {
    runTurns(state, 0);
}
void BM_KnownKey(benchmark::State& state) {
    runTurns(state, 1);
}

int turnCount() {
    const char* value = std::getenv("TURNS");
    return value ? std::max(1, std::atoi(value)) : 30;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_TurnOverKey", BM_TurnOverKey)
        ->Iterations(turnCount())
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_KnownKey", BM_KnownKey)
        ->Iterations(turnCount())
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
