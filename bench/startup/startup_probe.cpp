// Starts a program on the X server and watches it from outside, leaving its code as it is.
//
//   startup_probe frame PROGRAM [ARGS...]
//       prints the milliseconds from fork to the program's first painted frame, then its peak
//       resident memory in KiB up to then (it is ended once it has answered after that frame);
//   startup_probe stalls PROGRAM [ARGS...] -- [prep:COMMAND | step:COMMAND]...
//       prints the event loop's longest stall in milliseconds during the start, then one figure
//       for each step. Commands run one after another through /bin/sh with RENTAL_WINDOW set to
//       the program's window; a prep is waited for and not measured.
//
// A painted frame is the first drawing inside the program's mapped window that the X server
// reports (DAMAGE on the root window: set up before the fork, so no drawing can come before
// the probe watches for it; exact to when the server drew, with no polling). A stall is how
// late the program answers _NET_WM_PING, which Qt answers from its event loop, sent every
// PingInterval: the longest delay of a ping sent in a phase is that phase's longest stall.
// Fails, saying why, when the program ends early or anything takes more than a minute.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto Timeout = 60s;
constexpr auto PingInterval = 2ms;
// Measured after the first frame and after each step's command has ended: a settle timer or
// a deferred call still belongs to the moment that caused it.
constexpr auto Tail = 500ms;
// Marks the probe's pings, so that another client's are never taken for them.
constexpr std::uint32_t PingMark = 0x52435042;

pid_t program = -1; // ended on any failure

[[noreturn]] void Fail(const char* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    std::fputs("startup_probe: ", stderr);
    std::vfprintf(stderr, format, arguments);
    std::fputc('\n', stderr);
    va_end(arguments);
    if (program > 0) {
        kill(program, SIGKILL);
        waitpid(program, nullptr, 0);
    }
    std::exit(1);
}

double Milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

template <typename T> struct FreeDeleter {
    void operator()(T* pointer) const { std::free(pointer); }
};
template <typename T> using Owned = std::unique_ptr<T, FreeDeleter<T>>;

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Intersects(const Rect& other) const {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
               other.y < y + height;
    }
};

// DAMAGE by hand: its xcb header is not among the project's packages, the protocol is small.
xcb_extension_t damageExtension{"DAMAGE", 0};

struct DamageNotify { // the extension's first event
    std::uint8_t responseType, level;
    std::uint16_t sequence;
    std::uint32_t drawable, damage, timestamp;
    std::int16_t x, y;
    std::uint16_t width, height;
    std::int16_t geometryX, geometryY;
    std::uint16_t geometryWidth, geometryHeight;
};
static_assert(sizeof(DamageNotify) == 32);

// Reports every drawing on the screen, the root window's inferiors included, as a rectangle;
// returns the extension's event code.
std::uint8_t WatchDrawing(xcb_connection_t* connection, xcb_window_t root) {
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &damageExtension);
    if (extension == nullptr || extension->present == 0) {
        Fail("the X server has no DAMAGE extension");
    }
    iovec parts[3]{};
    // The server refuses the extension's other requests until the version is asked.
    struct {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint32_t clientMajor, clientMinor;
    } version{0, 0, 0, 1, 1};
    parts[2] = {&version, sizeof version};
    const xcb_protocol_request_t queryVersion{1, &damageExtension, 0, 0};
    const unsigned int sequence = xcb_send_request(connection, 0, parts + 2, &queryVersion);
    if (Owned<void>(xcb_wait_for_reply(connection, sequence, nullptr)) == nullptr) {
        Fail("the X server did not answer DAMAGE's version");
    }
    struct {
        std::uint8_t major, minor;
        std::uint16_t length;
        std::uint32_t damage, drawable;
        std::uint8_t level, pad[3];
    } create{0, 0, 0, xcb_generate_id(connection), root, 0 /* raw rectangles */, {}};
    parts[2] = {&create, sizeof create};
    const xcb_protocol_request_t createRequest{1, &damageExtension, 1, 1};
    const xcb_void_cookie_t created{
        xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &createRequest)};
    if (Owned<xcb_generic_error_t>(xcb_request_check(connection, created)) != nullptr) {
        Fail("the X server refused to report drawing on the screen");
    }
    return extension->first_event;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

struct Client {
    xcb_window_t window;
    Rect area; // on the root window
};

// The program's window in a newly mapped child of the root: that child itself, or, where a
// window manager framed it, a window inside. Qt marks its windows with the program's pid.
std::optional<Client> FindClient(xcb_connection_t* connection, xcb_window_t mapped, pid_t pid,
                                 xcb_atom_t pidAtom, xcb_window_t root) {
    std::vector<xcb_window_t> level{mapped};
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<xcb_window_t> next;
        for (const xcb_window_t window : level) {
            const Owned<xcb_get_property_reply_t> property(xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, window, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                nullptr));
            if (property != nullptr && xcb_get_property_value_length(property.get()) == 4 &&
                *static_cast<const std::uint32_t*>(xcb_get_property_value(property.get())) ==
                    static_cast<std::uint32_t>(pid)) {
                const Owned<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
                    connection, xcb_get_geometry(connection, window), nullptr));
                const Owned<xcb_translate_coordinates_reply_t> place(
                    xcb_translate_coordinates_reply(
                        connection, xcb_translate_coordinates(connection, window, root, 0, 0),
                        nullptr));
                if (geometry == nullptr || place == nullptr) {
                    return std::nullopt; // gone again
                }
                return Client{window,
                              {place->dst_x, place->dst_y, geometry->width, geometry->height}};
            }
            const Owned<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
            if (tree != nullptr) {
                const xcb_window_t* children = xcb_query_tree_children(tree.get());
                next.insert(next.end(), children,
                            children + xcb_query_tree_children_length(tree.get()));
            }
        }
        level = std::move(next);
    }
    return std::nullopt;
}

pid_t Spawn(const std::vector<char*>& command, const std::string& window) {
    const pid_t child = fork();
    if (child == 0) {
        if (!window.empty()) {
            setenv("RENTAL_WINDOW", window.c_str(), 1);
        }
        execv(command[0], command.data());
        _exit(127);
    }
    if (child < 0) {
        Fail("cannot fork");
    }
    return child;
}

class Probe {
public:
    Probe() {
        events_ = xcb_connect(nullptr, nullptr);
        queries_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(events_) != 0 || xcb_connection_has_error(queries_) != 0) {
            Fail("no X server");
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(events_)).data->root;
        damageEvent_ = WatchDrawing(events_, root_);
        protocolsAtom_ = Atom(events_, "WM_PROTOCOLS");
        pingAtom_ = Atom(events_, "_NET_WM_PING");
        pidAtom_ = Atom(queries_, "_NET_WM_PID");
        // Maps of the root's children, and the pings' answers: Qt sends them to the root for
        // its structure.
        const std::uint32_t mask =
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(events_, root_, XCB_CW_EVENT_MASK, &mask);
        Owned<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(events_, xcb_get_input_focus(events_), nullptr));
    }

    ~Probe() {
        xcb_disconnect(queries_);
        xcb_disconnect(events_);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    void Start(const std::vector<char*>& command) {
        started_ = Clock::now();
        program = Spawn(command, {});
    }

    double FirstFrameMilliseconds() {
        RunUntil("the first painted frame", [this] { return firstFrame_.has_value(); });
        return Milliseconds(*firstFrame_ - started_);
    }

    // The program has answered a ping sent after this moment, and every ping before it.
    void WaitUntilAnswered(Clock::time_point after, const char* what) {
        pinging_ = true;
        RunUntil(what, [this, after] { return CaughtUp(after); });
    }

    // The longest stall from the window's mapping to Tail after the first frame.
    double StartStall() {
        pinging_ = true;
        FirstFrameMilliseconds();
        const Clock::time_point end = *firstFrame_ + Tail;
        RunUntil("the end of the start", [end] { return Clock::now() >= end; });
        WaitUntilAnswered(end, "the program's answer after its start");
        return LongestDelay(0);
    }

    // Runs a command to its end; a step is measured from its start to Tail after its end.
    std::optional<double> Run(const std::string& command, bool measured) {
        const std::size_t first = pings_.size();
        std::vector<char*> shell{const_cast<char*>("/bin/sh"), const_cast<char*>("-c"),
                                 const_cast<char*>(command.c_str()), nullptr};
        const pid_t child = Spawn(shell, std::to_string(client_->window));
        int status = 0;
        RunUntil(command.c_str(),
                 [child, &status] { return waitpid(child, &status, WNOHANG) == child; });
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            Fail("'%s' failed (status %d)", command.c_str(), status);
        }
        const Clock::time_point end = Clock::now() + (measured ? Tail : 0ms);
        RunUntil(command.c_str(), [end] { return Clock::now() >= end; });
        WaitUntilAnswered(end, "the program's answer after a step");
        return measured ? std::optional(LongestDelay(first)) : std::nullopt;
    }

    // Ends the program; its peak resident memory in KiB.
    long End() {
        kill(program, SIGTERM);
        rusage usage{};
        int status = 0;
        wait4(program, &status, 0, &usage);
        program = -1;
        return usage.ru_maxrss;
    }

private:
    template <typename Done> void RunUntil(const char* what, Done done) {
        const Clock::time_point deadline = Clock::now() + Timeout;
        pollfd x11{xcb_get_file_descriptor(events_), POLLIN, 0};
        while (!done()) {
            if (Clock::now() > deadline) {
                Fail("no %s within a minute", what);
            }
            if (int status = 0; program > 0 && waitpid(program, &status, WNOHANG) == program) {
                program = -1;
                Fail("the program ended (status %d) before %s", status, what);
            }
            if (xcb_connection_has_error(events_) != 0) {
                Fail("lost the X server");
            }
            Ping();
            // Woken by every X event, at least once a millisecond for the next ping.
            poll(&x11, 1, 1);
            while (xcb_generic_event_t* event = xcb_poll_for_event(events_)) {
                Handle(Owned<xcb_generic_event_t>(event), Clock::now());
            }
            Look();
        }
    }

    void Handle(const Owned<xcb_generic_event_t>& event, Clock::time_point now) {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == damageEvent_) {
            const auto* drawn = reinterpret_cast<const DamageNotify*>(event.get());
            drawings_.push_back({now, {drawn->x, drawn->y, drawn->width, drawn->height}});
            CheckFirstFrame();
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (map->event == root_ && !client_) {
                mapped_.push_back({map->window, drawings_.size()});
            }
        } else if (type == XCB_CLIENT_MESSAGE) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
            const std::uint32_t serial = message->data.data32[3];
            if (message->format == 32 && message->type == protocolsAtom_ &&
                message->data.data32[0] == pingAtom_ && message->data.data32[4] == PingMark &&
                serial < pings_.size() && !pings_[serial].answered) {
                pings_[serial].answered = now;
                --unanswered_;
            }
        } else if (type == 0) {
            const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event.get());
            // A ping to a window that has just gone is the program's end, caught elsewhere.
            if (error->error_code != XCB_WINDOW) {
                Fail("X error %d on request %d", error->error_code, error->major_code);
            }
        }
    }

    // Looks, beside the event loop, for the program's window in the children of the root
    // that were mapped: the events keep their time meanwhile.
    void Look() {
        if (client_ || mapped_.empty()) {
            return;
        }
        if (!looking_.valid()) {
            looking_ = std::async(std::launch::async, FindClient, queries_, mapped_.front().window,
                                  program, pidAtom_, root_);
            return;
        }
        if (looking_.wait_for(0s) != std::future_status::ready) {
            return;
        }
        const std::optional<Client> found = looking_.get();
        const std::size_t since = mapped_.front().drawings;
        mapped_.erase(mapped_.begin());
        if (found) {
            client_ = found;
            mappedAt_ = since;
            CheckFirstFrame();
        }
    }

    void CheckFirstFrame() {
        if (firstFrame_ || !client_) {
            return;
        }
        for (std::size_t i = mappedAt_; i < drawings_.size(); ++i) {
            if (drawings_[i].area.Intersects(client_->area)) {
                firstFrame_ = drawings_[i].time;
                return;
            }
        }
    }

    void Ping() {
        if (!pinging_ || !client_) {
            return;
        }
        const Clock::time_point now = Clock::now();
        if (!pings_.empty() && now - pings_.back().sent < PingInterval) {
            return;
        }
        xcb_client_message_event_t ping{};
        ping.response_type = XCB_CLIENT_MESSAGE;
        ping.format = 32;
        ping.window = client_->window;
        ping.type = protocolsAtom_;
        ping.data.data32[0] = pingAtom_;
        ping.data.data32[1] = XCB_CURRENT_TIME;
        ping.data.data32[2] = client_->window;
        ping.data.data32[3] = static_cast<std::uint32_t>(pings_.size());
        ping.data.data32[4] = PingMark;
        xcb_send_event(events_, 0, client_->window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&ping));
        xcb_flush(events_);
        pings_.push_back({now, std::nullopt});
        ++unanswered_;
    }

    bool CaughtUp(Clock::time_point after) const {
        return unanswered_ == 0 && !pings_.empty() && pings_.back().sent >= after;
    }

    double LongestDelay(std::size_t first) const {
        double longest = 0;
        for (std::size_t i = first; i < pings_.size(); ++i) {
            longest = std::max(longest, Milliseconds(*pings_[i].answered - pings_[i].sent));
        }
        return longest;
    }

    struct Drawing {
        Clock::time_point time;
        Rect area;
    };
    struct Mapped {
        xcb_window_t window;
        std::size_t drawings; // how many drawings came before it
    };
    struct SentPing {
        Clock::time_point sent;
        std::optional<Clock::time_point> answered;
    };

    xcb_connection_t* events_ = nullptr;  // read at once, never waits for a reply
    xcb_connection_t* queries_ = nullptr; // for the looks beside it
    xcb_window_t root_ = XCB_WINDOW_NONE;
    std::uint8_t damageEvent_ = 0;
    xcb_atom_t protocolsAtom_ = XCB_ATOM_NONE, pingAtom_ = XCB_ATOM_NONE, pidAtom_ = XCB_ATOM_NONE;
    Clock::time_point started_;
    std::vector<Drawing> drawings_;
    std::vector<Mapped> mapped_;
    std::future<std::optional<Client>> looking_;
    std::optional<Client> client_;
    std::size_t mappedAt_ = 0;
    std::optional<Clock::time_point> firstFrame_;
    bool pinging_ = false;
    std::vector<SentPing> pings_;
    std::size_t unanswered_ = 0;
};

int Usage() {
    std::fprintf(stderr, "usage: startup_probe frame PROGRAM [ARGS...]\n"
                         "       startup_probe stalls PROGRAM [ARGS...] -- "
                         "[prep:COMMAND | step:COMMAND]...\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        return Usage();
    }
    const std::string mode = argv[1];
    std::vector<char*> command;
    int at = 2;
    for (; at < argc && std::strcmp(argv[at], "--") != 0; ++at) {
        command.push_back(argv[at]);
    }
    command.push_back(nullptr);
    Probe probe;
    if (mode == "frame") {
        probe.Start(command);
        const double milliseconds = probe.FirstFrameMilliseconds();
        probe.WaitUntilAnswered(Clock::now(), "the program's answer after its first frame");
        std::printf("%.1f %ld\n", milliseconds, probe.End());
        return 0;
    }
    if (mode != "stalls") {
        return Usage();
    }
    probe.Start(command);
    std::vector<double> stalls{probe.StartStall()};
    for (++at; at < argc; ++at) {
        const std::string step = argv[at];
        const bool measured = step.rfind("step:", 0) == 0;
        if (!measured && step.rfind("prep:", 0) != 0) {
            return Usage();
        }
        if (const std::optional<double> stall = probe.Run(step.substr(5), measured)) {
            stalls.push_back(*stall);
        }
    }
    probe.End();
    for (std::size_t i = 0; i < stalls.size(); ++i) {
        std::printf("%s%.1f", i == 0 ? "" : " ", stalls[i]);
    }
    std::printf("\n");
    return 0;
}
