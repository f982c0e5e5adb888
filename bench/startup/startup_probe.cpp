// Starts a program and prints the milliseconds from fork to its first window mapped on the
// X server, then its peak resident memory in KiB once it has been ended. Fails, saying why,
// when the program ends before it maps a window or maps none within a minute.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

constexpr auto WindowTimeout = std::chrono::seconds(60);

// Waits for the first window mapped on the X server; false when the child ended first or
// the time ran out.
bool WaitForMappedWindow(xcb_connection_t* connection, pid_t child, int* childStatus) {
    const auto deadline = std::chrono::steady_clock::now() + WindowTimeout;
    pollfd x11{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
            if (mapped) {
                return true;
            }
        }
        if (xcb_connection_has_error(connection) || waitpid(child, childStatus, WNOHANG) == child) {
            return false;
        }
        poll(&x11, 1, 20); // wakes for X events, and now and then to look at the child
    }
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_probe PROGRAM [ARGS...]\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "startup_probe: no X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = -1;
    if (!WaitForMappedWindow(connection, child, &status)) {
        if (status == -1) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            std::fprintf(stderr, "startup_probe: %s mapped no window within a minute\n", argv[1]);
        } else {
            std::fprintf(stderr, "startup_probe: %s ended (status %d) before it mapped a window\n",
                         argv[1], WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status));
        }
        return 1;
    }
    const double milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Let it settle before reading its peak memory.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(child, SIGTERM);
    rusage usage{};
    wait4(child, &status, 0, &usage);
    xcb_disconnect(connection);
    std::printf("%.1f %ld\n", milliseconds, usage.ru_maxrss);
    return 0;
}
