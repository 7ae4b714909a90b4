// Duel load on loopback: N two-car rooms streaming at 20 Hz per car through the relay, and the
// same datagrams through a plain UDP echo as the floor. Reports figures; asserts nothing.
#include <enet/enet.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/relay/WireGenerator.hpp"
#include "engine/core/Log.hpp"
#include "platform/netplay/protocol/Codec.hpp"
#include "relay/LocalDirectory.hpp"
#include "relay/RelayCluster.hpp"
#include "relay/RelayServer.hpp"

namespace net = platform::netplay;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr int kCarsPerDuel = 2;
constexpr auto kSendInterval = 50ms;  // 20 Hz per car
constexpr int kCarsPerGenerator = 1000;
constexpr auto kWarmUp = 2s;
// Bounds how long a generator leaves datagrams and the relay's pings waiting on its socket.
constexpr auto kLongestSleep = std::chrono::duration_cast<Clock::duration>(1ms);
// How late a generator thread may wake for its next car: the kernel then wakes it once for the
// few cars due meanwhile, which roughly halves the generators' cost and the relay's, since
// each wake-up on loopback also runs the receiver's side. The delay is not measured: a state is
// stamped when it leaves.
constexpr unsigned long kWakeUpSlackNs = 200'000;
constexpr std::size_t kSparePeers = 64;

/// Microseconds on CLOCK_REALTIME, the kernel's clock for arrival times, cut to 32 bits.
std::int32_t stampOf(const timespec& time) {
    const auto micros = static_cast<std::uint64_t>(time.tv_sec) * 1'000'000U +
                        static_cast<std::uint64_t>(time.tv_nsec) / 1000U;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(micros));
}

std::int32_t stampNow() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return stampOf(now);
}

/// From a send stamp to the kernel's arrival time, in microseconds, across the 32-bit wrap.
std::int32_t tripMicros(std::int32_t stamp, const timespec& arrived) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(stampOf(arrived)) -
                                     static_cast<std::uint32_t>(stamp));
}

/// User and system CPU seconds a process has used so far.
double processCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // Fields after the command name, which sits in parentheses and may hold spaces.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string skip;
    for (int i = 0; i < 11; ++i) {
        fields >> skip;
    }
    double user = 0;
    double system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

/// A server run in its own process, as the relay runs in production, so it shares neither the
/// allocator nor the kernel's file table with the load generators.
class ServerProcess {
public:
    explicit ServerProcess(const std::function<void(int portOut)>& serve) {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            serve(fds[1]);
            _exit(0);
        }
        close(fds[1]);
        std::uint16_t port = 0;
        if (read(fds[0], &port, sizeof port) == sizeof port) {
            port_ = port;
        }
        close(fds[0]);
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] std::uint16_t port() const { return port_; }

private:
    pid_t pid_ = -1;
    std::uint16_t port_ = 0;
};

std::atomic<bool> serverStop{false};
void stopServer(int) {
    serverStop.store(true);
}

/// What one run measured.
struct Result {
    double serverCpu = 0;
    /// What the load generators (this process) used meanwhile.
    double generatorCpu = 0;
    double seconds = 0;
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    /// Seated cars the relay disconnected or that timed out.
    std::size_t dropped = 0;
    std::vector<std::int32_t> latencies;
};

/// Cars of one generator thread share its clock phase: car i sends at i/K of each interval.
struct Pacer {
    std::size_t cars;
    Clock::time_point start = Clock::now();
    std::uint64_t done = 0;
    template <class Send>
    void sendDue(Send send) {
        const auto elapsed = Clock::now() - start;
        const auto due = static_cast<std::uint64_t>(
            static_cast<double>(elapsed.count()) /
            static_cast<double>(
                std::chrono::duration_cast<Clock::duration>(kSendInterval).count()) *
            static_cast<double>(cars));
        for (; done < due; ++done) {
            send(done % cars);
        }
    }
    /// When the next car is due.
    [[nodiscard]] Clock::time_point nextDue() const {
        const auto interval = std::chrono::duration_cast<Clock::duration>(kSendInterval);
        return start + interval * (done + 1) / cars;
    }
};

/// Sleeps until the next car is due, to the microsecond, so the cars' sends spread out as
/// independent players' would, and at most `kLongestSleep`. Arrivals do not wake the thread: the
/// kernel stamps each datagram as it arrives, so reading it a little later changes no figure and
/// saves a wake-up per arrival.
void sleepUntilDue(const Pacer& pacer) {
    const auto wait = std::min<Clock::duration>(pacer.nextDue() - Clock::now(), kLongestSleep);
    if (wait <= Clock::duration::zero()) {
        return;
    }
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                           static_cast<long>(ns % 1'000'000'000)};
    (void)nanosleep(&timeout, nullptr);
}

struct Window {
    std::atomic<bool> measuring{false};
    std::atomic<bool> stop{false};
};

/// One thread playing `cars` duel cars against the relay, speaking ENet's wire protocol over one
/// socket, so that the cars cost the machine far less than the relay they load.
void relayGenerator(std::uint16_t port, std::size_t cars, int generator, Window& window,
                    Result& result, std::atomic<int>& ready) {
    relay_load::WireGenerator players(port, cars, "g" + std::to_string(generator));
    const std::size_t seated = players.seatAll(Clock::now() + 60s, [] {});
    if (seated < cars) {
        std::fprintf(stderr, "generator %d: %zu of %zu cars seated\n", generator, seated, cars);
    }
    ++ready;
    const auto onState = [&](const net::StreamEvent& state, const timespec& arrived) {
        if (window.measuring.load(std::memory_order_relaxed)) {
            ++result.received;
            result.latencies.push_back(
                tripMicros(std::get<std::int32_t>(state.values[3]), arrived));
        }
    };
    Pacer pacer{cars};
    while (!window.stop.load()) {
        pacer.sendDue([&](std::size_t car) {
            if (window.measuring.load(std::memory_order_relaxed)) {
                ++result.sent;
            }
            players.sendState(car, stampNow());
        });
        players.flush();
        sleepUntilDue(pacer);
        players.pump(onState);
    }
    players.leave();
    result.dropped += players.dropped();
}

/// The datagram a car sends through the echo: as long as the relay's stream message.
std::size_t streamMessageBytes() {
    return net::encode(net::StreamUpdate{1001, 1, {net::Vec3{}, net::Quat{}, net::Vec3{}, 0}})
        .size();
}

/// Reads one echoed datagram: its send stamp and the kernel's time of its arrival.
bool receiveStamped(int fd, std::int32_t& stamp, timespec& arrived) {
    char in[512];
    iovec part{in, sizeof in};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr header{};
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    if (recvmsg(fd, &header, MSG_DONTWAIT) < static_cast<ssize_t>(sizeof stamp)) {
        return false;
    }
    std::memcpy(&stamp, in, sizeof stamp);
    arrived = {};
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr; c = CMSG_NXTHDR(&header, c)) {
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
            std::memcpy(&arrived, CMSG_DATA(c), sizeof arrived);
        }
    }
    return true;
}

void echoGenerator(std::uint16_t port, std::size_t cars, Window& window, Result& result,
                   std::atomic<int>& ready) {
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int poller = epoll_create1(0);
    std::vector<int> sockets;
    for (std::size_t i = 0; i < cars; ++i) {
        const int s = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        connect(s, reinterpret_cast<sockaddr*>(&server), sizeof server);
        const int on = 1;
        setsockopt(s, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        epoll_event event{EPOLLIN, {.fd = s}};
        epoll_ctl(poller, EPOLL_CTL_ADD, s, &event);
        sockets.push_back(s);
    }
    ++ready;
    std::vector<char> datagram(streamMessageBytes(), 0);
    Pacer pacer{cars};
    epoll_event events[64];
    while (!window.stop.load()) {
        pacer.sendDue([&](std::size_t car) {
            if (window.measuring.load(std::memory_order_relaxed)) {
                ++result.sent;
            }
            const std::int32_t stamp = stampNow();
            std::memcpy(datagram.data(), &stamp, sizeof stamp);
            (void)!send(sockets[car], datagram.data(), datagram.size(), 0);
        });
        sleepUntilDue(pacer);
        int n = 0;
        while ((n = epoll_wait(poller, events, 64, 0)) > 0) {
            for (int i = 0; i < n; ++i) {
                std::int32_t stamp = 0;
                timespec arrived{};
                while (receiveStamped(events[i].data.fd, stamp, arrived)) {
                    if (window.measuring.load(std::memory_order_relaxed)) {
                        ++result.received;
                        result.latencies.push_back(tripMicros(stamp, arrived));
                    }
                }
            }
        }
    }
    for (int s : sockets) {
        close(s);
    }
    close(poller);
}

Result measure(std::size_t cars, std::chrono::seconds seconds, pid_t server,
               const std::function<void(Window&, Result&, std::atomic<int>&, std::size_t)>& start) {
    Window window;
    const std::size_t generators = (cars + kCarsPerGenerator - 1) / kCarsPerGenerator;
    std::vector<Result> parts(generators);
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    for (std::size_t g = 0; g < generators; ++g) {
        const std::size_t share =
            std::min(kCarsPerGenerator, static_cast<int>(cars - g * kCarsPerGenerator));
        threads.emplace_back([&, g, share] {
            (void)prctl(PR_SET_TIMERSLACK, kWakeUpSlackNs, 0, 0, 0);
            start(window, parts[g], ready, share);
        });
    }
    while (ready.load() < static_cast<int>(generators)) {
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(kWarmUp);
    const double cpuBefore = processCpuSeconds(server);
    const double generatorCpuBefore = processCpuSeconds(getpid());
    const auto wallBefore = Clock::now();
    window.measuring = true;
    std::this_thread::sleep_for(seconds);
    window.measuring = false;
    Result total;
    total.serverCpu = processCpuSeconds(server) - cpuBefore;
    total.generatorCpu = processCpuSeconds(getpid()) - generatorCpuBefore;
    total.seconds = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    window.stop = true;
    for (auto& t : threads) {
        t.join();
    }
    for (auto& p : parts) {
        total.sent += p.sent;
        total.received += p.received;
        total.dropped += p.dropped;
        total.latencies.insert(total.latencies.end(), p.latencies.begin(), p.latencies.end());
    }
    return total;
}

/// A relay for `duels` rooms whose players all come from the loopback address, with the peer
/// slots they need (a few spare for handshakes), as a deployment would size it.
relay::RelaySettings loadSettings(std::size_t duels) {
    relay::RelaySettings settings;
    settings.bindAddress = "127.0.0.1";
    settings.port = 0;
    settings.maxPeers = duels * kCarsPerDuel + kSparePeers;
    settings.maxRooms = duels + 16;
    settings.maxPeersPerAddress = settings.maxPeers;
    settings.maxRoomsPerAddress = settings.maxRooms;
    settings.statsIntervalSeconds = 3600;
    settings.drainSeconds = 0;
    return settings;
}

/// Serves on the port it writes to `portOut` until SIGTERM.
template <class Server>
void serveUntilStopped(Server& server, int portOut) {
    if (!server.start()) {
        return;
    }
    const std::uint16_t port = server.port();
    (void)!write(portOut, &port, sizeof port);
    close(portOut);
    server.run(serverStop);
}

Result runRelay(std::size_t duels, std::chrono::seconds seconds) {
    ServerProcess server([duels](int portOut) {
        std::signal(SIGTERM, stopServer);
        relay::RelaySettings settings = loadSettings(duels);
        settings.maxPeers = std::min<std::size_t>(settings.maxPeers, ENET_PROTOCOL_MAXIMUM_PEER_ID);
        relay::RelayServer relay(settings);
        serveUntilStopped(relay, portOut);
    });
    std::atomic<int> generator{0};
    return measure(duels * kCarsPerDuel, seconds, server.pid(),
                   [&](Window& w, Result& r, std::atomic<int>& ready, std::size_t cars) {
                       relayGenerator(server.port(), cars, generator++, w, r, ready);
                   });
}

/// The relay as one process on every core: a front and `workers` relays that host the rooms.
Result runCluster(std::size_t duels, std::chrono::seconds seconds, std::size_t workers) {
    ServerProcess server([duels, workers](int portOut) {
        std::signal(SIGTERM, stopServer);
        const relay::RelaySettings settings = loadSettings(duels);
        relay::LocalDirectory directory;
        relay::RelayCluster cluster(settings, workers, 0, directory);
        serveUntilStopped(cluster, portOut);
    });
    std::atomic<int> generator{0};
    return measure(duels * kCarsPerDuel, seconds, server.pid(),
                   [&](Window& w, Result& r, std::atomic<int>& ready, std::size_t cars) {
                       relayGenerator(server.port(), cars, generator++, w, r, ready);
                   });
}

Result runEcho(std::size_t duels, std::chrono::seconds seconds) {
    ServerProcess server([](int portOut) {
        std::signal(SIGTERM, stopServer);
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
        const std::uint16_t port = ntohs(address.sin_port);
        (void)!write(portOut, &port, sizeof port);
        close(portOut);
        timeval timeout{0, 10000};
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        char buffer[512];
        while (!serverStop.load()) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            const ssize_t n = recvfrom(s, buffer, sizeof buffer, 0,
                                       reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n > 0) {
                sendto(s, buffer, static_cast<std::size_t>(n), 0,
                       reinterpret_cast<sockaddr*>(&from), fromLength);
            }
        }
        close(s);
    });
    return measure(duels * kCarsPerDuel, seconds, server.pid(),
                   [&](Window& w, Result& r, std::atomic<int>& ready, std::size_t cars) {
                       echoGenerator(server.port(), cars, w, r, ready);
                   });
}

double percentile(std::vector<std::int32_t>& samples, double p) {
    if (samples.empty()) {
        return 0;
    }
    const auto index = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1));
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(index),
                     samples.end());
    return samples[index] / 1000.0;
}

/// Prints one run's line; true when the run sustained its load.
bool report(const char* path, std::size_t duels, Result r) {
    const double load = r.serverCpu / r.seconds;
    const double generatorLoad = r.generatorCpu / r.seconds;
    const double delivered =
        r.sent == 0 ? 0 : 100.0 * static_cast<double>(r.received) / static_cast<double>(r.sent);
    const double p50 = percentile(r.latencies, 0.50);
    const double p99 = percentile(r.latencies, 0.99);
    std::printf(
        "%-6s %6zu duels  %9.0f msg/s in  server core %6.1f%%  generators %6.1f%%  "
        "delivered %6.2f%%  p50 %6.3f ms  p99 %6.3f ms  => ",
        path, duels, static_cast<double>(r.sent) / r.seconds, 100.0 * load, 100.0 * generatorLoad,
        delivered, p50, p99);
    if (r.dropped > 0) {
        std::printf("%zu cars dropped, ", r.dropped);
    }
    // A run that lost messages or could not send at the full rate measured an overloaded
    // machine, not what one core sustains.
    const bool sustained = r.dropped == 0 && delivered >= 99.0 &&
                           static_cast<double>(r.sent) / r.seconds >=
                               0.99 * static_cast<double>(duels) * kCarsPerDuel * 20.0;
    if (sustained && load > 0) {
        std::printf("%6.0f duels per server core, %6.0f with the generators'\n",
                    static_cast<double>(duels) / load,
                    static_cast<double>(duels) / (load + generatorLoad));
    } else {
        std::printf("not sustained\n");
    }
    std::fflush(stdout);
    return sustained && load > 0;
}

}  // namespace

int main(int argc, char** argv) {
    // bench_relay [DUELS [SECONDS [WORKERS]]]: without DUELS, a ramp on one core and on all;
    // WORKERS 0 runs only one relay and the echo.
    std::vector<std::size_t> duelCounts = {100, 500, 1000, 2000};
    // One relay stops at 2,000 duels, the most players one ENet host holds; eight times that is
    // the all-core goal.
    std::vector<std::size_t> clusterCounts = {100, 1000, 2000, 4000, 8000, 12000, 16000};
    if (argc > 1) {
        duelCounts = {static_cast<std::size_t>(std::stoul(argv[1]))};
        clusterCounts = duelCounts;
    }
    const std::chrono::seconds seconds(argc > 2 ? std::stoi(argv[2]) : 5);
    // The load generators need cores too, about as many as the relay; two workers in three cores
    // leave them that, and 16,000 duels need at least eight hosts of ENet's 4,095 peers.
    const std::size_t workers =
        argc > 3 ? std::stoul(argv[3])
                 : std::max<std::size_t>(1, std::thread::hardware_concurrency() * 2 / 3);
    engine::Log::setEchoToStderr(false);
    std::size_t oneCore = 0;
    std::printf("loopback, 20 Hz per car, 2 cars per duel, %llds measured after %llds warm-up\n",
                static_cast<long long>(seconds.count()),
                static_cast<long long>(std::chrono::seconds(kWarmUp).count()));
    for (std::size_t duels : duelCounts) {
        if (duels * kCarsPerDuel + kSparePeers > ENET_PROTOCOL_MAXIMUM_PEER_ID) {
            std::printf("relay  %6zu duels  more players than one ENet host holds\n", duels);
            continue;
        }
        if (report("relay", duels, runRelay(duels, seconds))) {
            oneCore = duels;
        }
        report("echo", duels, runEcho(duels, seconds));
    }
    if (workers == 0) {
        return 0;
    }
    std::printf("front and %zu workers in one process\n", workers);
    std::size_t allCores = 0;
    for (std::size_t duels : clusterCounts) {
        if (report("multi", duels, runCluster(duels, seconds, workers))) {
            allCores = duels;
        }
    }
    std::printf("largest load sustained: %zu duels by one relay, %zu by the front and %zu workers",
                oneCore, allCores, workers);
    if (oneCore > 0) {
        std::printf(" (%.1f times)", static_cast<double>(allCores) / static_cast<double>(oneCore));
    }
    std::printf("\n");
    return 0;
}
