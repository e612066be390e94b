// Speech on Linux: speech-dispatcher through libspeechd. Connecting may start the daemon and
// every call waits for its answer, so all of it runs on a thread of its own; the frame only
// leaves work here and reads counters.
#include <gio/gio.h>
#include <libspeechd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "core/Speech.h"

namespace {

struct Shared {
  std::mutex lock;
  std::condition_variable wake;
  struct Job {
    enum Kind { say, cancel } kind;
    std::string text;
  };
  std::deque<Job> jobs;
  bool quit = false;
  bool done = false;
  SpeechBackend::State state = SpeechBackend::State::starting;
  // Messages the daemon took and has not finished, and ends it told of before the id was known.
  std::set<std::size_t> speaking;
  std::set<std::size_t> endedearly;
  // Messages the daemon has begun to say and not finished (letters included).
  std::set<std::size_t> begun;
  int jobsays = 0;  // say jobs not yet handed to the daemon
};

// How long the worker waits for a cancel to finish before it says the next text: the daemon
// drops a message that arrives while it is still stopping the last one.
constexpr auto cancelwait = std::chrono::milliseconds(300);

// libspeechd's callbacks carry no user pointer; there is one connection per game. Never
// destroyed: a daemon that hangs at exit may still call back while the process winds down.
std::shared_ptr<Shared>& current = *new std::shared_ptr<Shared>;
std::mutex& currentlock = *new std::mutex;

void event(std::size_t id, std::size_t /*client*/, SPDNotificationType type) {
  std::shared_ptr<Shared> s;
  {
    const std::lock_guard<std::mutex> g(currentlock);
    s = current;
  }
  if (!s) return;
  const std::lock_guard<std::mutex> g(s->lock);
  if (type == SPD_EVENT_BEGIN) {
    s->begun.insert(id);
    return;
  }
  s->begun.erase(id);
  // A letter's id is never known (spd_char does not give it), so its end is not kept for long.
  if (s->speaking.erase(id) == 0 && s->endedearly.size() < 64) s->endedearly.insert(id);
  s->wake.notify_all();
}

bool hasvoice(SPDConnection* c) {
  char** modules = spd_list_modules(c);
  if (modules == nullptr) return false;
  const bool any = modules[0] != nullptr;
  free_spd_modules(modules);
  return any;
}

void run(const std::shared_ptr<Shared>& s) {
  char* error = nullptr;
  SPDConnection* c = spd_open2("kelvora", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
  if (error != nullptr) {
    std::fprintf(stderr, "speech: %s\n", error);
    std::free(error);
  }
  if (c != nullptr && !hasvoice(c)) {
    spd_close(c);
    c = nullptr;
  }
  if (c != nullptr) {
    c->callback_begin = event;
    c->callback_end = event;
    c->callback_cancel = event;
    spd_set_notification_on(c, SPD_BEGIN);
    spd_set_notification_on(c, SPD_END);
    spd_set_notification_on(c, SPD_CANCEL);
  }
  std::unique_lock<std::mutex> g(s->lock);
  s->state = c != nullptr ? SpeechBackend::State::ready : SpeechBackend::State::unavailable;
  while (c != nullptr) {
    s->wake.wait(g, [&s] { return s->quit || !s->jobs.empty(); });
    if (s->quit) break;
    Shared::Job job = std::move(s->jobs.front());
    s->jobs.pop_front();
    g.unlock();
    if (job.kind == Shared::Job::cancel) {
      spd_cancel(c);
      g.lock();
      s->wake.wait_for(g, cancelwait,
                       [&s] { return s->quit || (s->speaking.empty() && s->begun.empty()); });
      // What did not report its end in time is taken as gone, so speech never stalls.
      s->speaking.clear();
      s->begun.clear();
      s->endedearly.clear();
      continue;
    }
    // Priority message: every text is said, in order (the daemon drops text-priority ones that
    // arrive while another is spoken). A single character is named rather than read as a word.
    const int id = job.text.size() == 1 ? spd_char(c, SPD_MESSAGE, job.text.c_str())
                                        : spd_say(c, SPD_MESSAGE, job.text.c_str());
    g.lock();
    --s->jobsays;
    if (id > 0 && s->endedearly.erase(static_cast<std::size_t>(id)) == 0) {
      s->speaking.insert(static_cast<std::size_t>(id));
    }
  }
  g.unlock();
  if (c != nullptr) spd_close(c);
  g.lock();
  s->done = true;
  s->wake.notify_all();
}

class Dispatcher : public SpeechBackend {
 public:
  ~Dispatcher() override {
    if (!shared) return;
    std::unique_lock<std::mutex> g(shared->lock);
    shared->quit = true;
    shared->wake.notify_all();
    // A daemon that does not answer must not hold the game's exit; the thread is left to end
    // with the process.
    const bool finished =
        shared->wake.wait_for(g, std::chrono::seconds(1), [this] { return shared->done; });
    g.unlock();
    if (finished) {
      worker.join();
    } else {
      worker.detach();
    }
  }

  void start() override {
    if (shared) return;
    shared = std::make_shared<Shared>();
    {
      const std::lock_guard<std::mutex> g(currentlock);
      current = shared;
    }
    worker = std::thread(run, shared);
  }

  State state() override {
    if (!shared) return State::starting;
    const std::lock_guard<std::mutex> g(shared->lock);
    return shared->state;
  }

  void queue(const std::string& text) override { push(Shared::Job{Shared::Job::say, text}); }

  void speak(const std::string& text) override {
    cancel();
    queue(text);
  }

  void cancel() override {
    if (!shared) return;
    const std::lock_guard<std::mutex> g(shared->lock);
    // Texts not yet handed over are simply dropped; what the daemon holds is cancelled there.
    for (const Shared::Job& job : shared->jobs) {
      if (job.kind == Shared::Job::say) --shared->jobsays;
    }
    shared->jobs.clear();
    shared->jobs.push_back(Shared::Job{Shared::Job::cancel, {}});
    shared->wake.notify_all();
  }

  // The desktop's accessibility status, where a session bus can be asked in a moment: a running
  // screen reader turns speech on for the run. Never started for it, never waited on for long.
  bool screenreader() override {
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) return false;
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (bus == nullptr) {
      g_clear_error(&error);
      return false;
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.a11y.Status", "ScreenReaderEnabled"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NO_AUTO_START, 250, nullptr, &error);
    bool enabled = false;
    if (reply != nullptr) {
      GVariant* value = nullptr;
      g_variant_get(reply, "(v)", &value);
      if (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) {
        enabled = g_variant_get_boolean(value) != 0;
      }
      if (value != nullptr) g_variant_unref(value);
      g_variant_unref(reply);
    }
    g_clear_error(&error);
    g_object_unref(bus);
    return enabled;
  }

  int inflight() override {
    if (!shared) return 0;
    const std::lock_guard<std::mutex> g(shared->lock);
    return shared->jobsays + static_cast<int>(shared->speaking.size());
  }

 private:
  void push(Shared::Job job) {
    if (!shared) return;
    const std::lock_guard<std::mutex> g(shared->lock);
    if (shared->state == State::unavailable) return;
    ++shared->jobsays;
    // The worker only sleeps on an empty list, so only the first job of a run needs to wake it.
    const bool wasidle = shared->jobs.empty();
    shared->jobs.push_back(std::move(job));
    if (wasidle) shared->wake.notify_all();
  }

  std::shared_ptr<Shared> shared;
  std::thread worker;
};

}  // namespace

namespace Speech {
std::unique_ptr<SpeechBackend> platformbackend() { return std::make_unique<Dispatcher>(); }
}  // namespace Speech
