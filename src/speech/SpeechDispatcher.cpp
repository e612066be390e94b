// Speech on Linux: speech-dispatcher through libspeechd. Connecting may start the daemon and
// every call waits for its answer, so all of it runs on a thread of its own; the frame only
// leaves work here and reads counters. Asking the desktop whether a screen reader runs goes
// through the session bus, on a thread of its own too, so neither can hold a frame.
#include <gio/gio.h>
#include <libspeechd.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "speech/Speech.h"

namespace {

// A connection to the daemon, and a second handle on its socket that tells when the daemon has
// gone (libspeechd's own handle is closed by its reader when it sees the end).
struct Link {
  SPDConnection* c = nullptr;
  int watch = -1;
};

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
  bool retry = false;  // the game asked to connect again
  SpeechBackend::State state = SpeechBackend::State::starting;
  // A connection being opened on a thread of its own, and what it gave when it came late.
  bool opening = false;
  Link opened;
  // Messages the daemon took and has not finished, and ends it told of before the id was known.
  std::set<std::size_t> speaking;
  std::set<std::size_t> endedearly;
  // Messages the daemon has begun to say and not finished (letters included).
  std::set<std::size_t> begun;
  int jobsays = 0;  // say jobs not yet handed to the daemon
  // The game's language ("de", "pt_BR"), and whether the daemon has no voice for it.
  std::string language = "en";
  bool languagemissing = false;
};

// How long the worker waits for a cancel to finish before it says the next text: the daemon
// drops a message that arrives while it is still stopping the last one.
constexpr auto cancelwait = std::chrono::milliseconds(300);
// How long a connection may take before speech is taken as not available: a daemon that
// accepts and never answers would otherwise keep it starting for ever. Long enough for
// libspeechd to start a daemon that was not running on a busy machine.
constexpr auto openwait = std::chrono::seconds(8);
// How often a waiting worker looks whether the daemon has gone.
constexpr auto watchevery = std::chrono::milliseconds(250);
// How long the desktop's session bus may take to say whether a screen reader runs.
constexpr unsigned readerwaitms = 3000;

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

// The language as speech-dispatcher names it: the language alone ("de"), but Brazilian
// Portuguese, which its voices tell apart.
std::string daemonlanguage(const std::string& code) {
  if (code == "pt_BR") return "pt-BR";
  return code.substr(0, code.find('_'));
}

// Tells the daemon the language and finds whether any of its voices speaks it (an unanswered
// list counts as yes: the player is only told what is known).
bool setlanguage(SPDConnection* c, const std::string& code) {
  const std::string wanted = daemonlanguage(code);
  spd_set_language(c, wanted.c_str());
  SPDVoice** voices = spd_list_synthesis_voices(c);
  if (voices == nullptr) return true;
  const std::string base = wanted.substr(0, 2);
  bool found = false;
  for (SPDVoice** v = voices; *v != nullptr && !found; ++v) {
    const char* language = (*v)->language;
    found = language != nullptr && std::strncmp(language, base.c_str(), base.size()) == 0;
  }
  free_spd_voices(voices);
  return found;
}

// Whether the daemon has closed its end of the connection.
bool gone(const Link& link) {
  pollfd p{link.watch, POLLRDHUP, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void hangup(Link& link) {
  if (link.c != nullptr) spd_close(link.c);
  if (link.watch >= 0) ::close(link.watch);
  link = Link{};
}

Link open() {
  Link link;
  char* error = nullptr;
  link.c = spd_open2("kelvora", "main", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
  if (error != nullptr) {
    std::fprintf(stderr, "speech: %s\n", error);
    std::free(error);
  }
  if (link.c == nullptr) return link;
  link.watch = dup(link.c->socket);
  if (link.watch < 0 || !hasvoice(link.c)) {
    hangup(link);
    return link;
  }
  link.c->callback_begin = event;
  link.c->callback_end = event;
  link.c->callback_cancel = event;
  spd_set_notification_on(link.c, SPD_BEGIN);
  spd_set_notification_on(link.c, SPD_END);
  spd_set_notification_on(link.c, SPD_CANCEL);
  return link;
}

// Opens a connection on a thread of its own and hands it over, however late it comes.
void opener(const std::shared_ptr<Shared>& s) {
  Link link = open();
  const std::lock_guard<std::mutex> g(s->lock);
  s->opening = false;
  s->opened = link;
  s->wake.notify_all();
}

// A connection, or none when the daemon cannot be reached or does not answer in time (the open
// goes on by itself then, and a late connection is taken up later). g is held.
Link connect(const std::shared_ptr<Shared>& s, std::unique_lock<std::mutex>& g) {
  if (!s->opening && s->opened.c == nullptr) {
    s->opening = true;
    std::thread(opener, s).detach();
  }
  if (!s->wake.wait_for(g, openwait, [&s] { return s->quit || !s->opening; })) {
    std::fprintf(stderr, "speech: speech-dispatcher does not answer\n");
  }
  Link link;
  if (!s->opening) std::swap(link, s->opened);
  return link;
}

// Everything the daemon was told or is saying is gone with it.
void forget(Shared& s) {
  s.jobs.clear();
  s.jobsays = 0;
  s.speaking.clear();
  s.begun.clear();
  s.endedearly.clear();
}

// Hands jobs to the daemon until the game quits (false) or the daemon has gone (true). g is held.
bool serve(const std::shared_ptr<Shared>& s, std::unique_lock<std::mutex>& g, const Link& link) {
  // The daemon speaks its own default until the game asks for another language than English.
  std::string told = "en";
  while (true) {
    s->wake.wait_for(g, watchevery, [&s] { return s->quit || !s->jobs.empty(); });
    if (s->quit) return false;
    if (gone(link)) return true;
    if (s->language != told) {
      told = s->language;
      g.unlock();
      const bool found = setlanguage(link.c, told);
      g.lock();
      s->languagemissing = !found;
    }
    if (s->jobs.empty()) continue;
    Shared::Job job = std::move(s->jobs.front());
    s->jobs.pop_front();
    g.unlock();
    if (job.kind == Shared::Job::cancel) {
      const int r = spd_cancel(link.c);
      g.lock();
      if (r < 0 && gone(link)) return true;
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
    const int id = job.text.size() == 1 ? spd_char(link.c, SPD_MESSAGE, job.text.c_str())
                                        : spd_say(link.c, SPD_MESSAGE, job.text.c_str());
    g.lock();
    --s->jobsays;
    // A refused text is only dropped; a daemon that has gone ends the connection.
    if (id < 0 && gone(link)) return true;
    if (id > 0 && s->endedearly.erase(static_cast<std::size_t>(id)) == 0) {
      s->speaking.insert(static_cast<std::size_t>(id));
    }
  }
}

void run(const std::shared_ptr<Shared>& s) {
  // Writing to a daemon that has just gone raises SIGPIPE, which would end the game: on this
  // thread (and the ones libspeechd starts from it) it stays blocked and the write just fails.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

  std::unique_lock<std::mutex> g(s->lock);
  while (!s->quit) {
    Link link = connect(s, g);
    if (link.c != nullptr) {
      s->state = SpeechBackend::State::ready;
      const bool lost = serve(s, g, link);
      g.unlock();
      if (lost) std::fprintf(stderr, "speech: lost the connection to speech-dispatcher\n");
      hangup(link);
      g.lock();
      if (!lost) break;
    }
    s->state = SpeechBackend::State::unavailable;
    forget(*s);
    // Until the game asks again, or a connection that was slow to open comes after all.
    s->wake.wait(g, [&s] { return s->quit || s->retry || s->opened.c != nullptr; });
    s->retry = false;
    if (!s->quit) s->state = SpeechBackend::State::starting;
  }
  s->done = true;
  s->wake.notify_all();
}

// The desktop's answer whether a screen reader runs: asked once, on a thread of its own.
struct Reader {
  std::mutex lock;
  bool asked = false;
  bool running = false;
};

// What a session-bus call gave, as its callback hands it over.
struct Pending {
  GAsyncResult* call = nullptr;
  bool done = false;
};

void finished(GObject* /*source*/, GAsyncResult* result, gpointer data) {
  auto* p = static_cast<Pending*>(data);
  p->call = G_ASYNC_RESULT(g_object_ref(result));
  p->done = true;
}

gboolean giveup(gpointer cancellable) {
  g_cancellable_cancel(G_CANCELLABLE(cancellable));
  return G_SOURCE_REMOVE;
}

// The accessibility status on the session bus, on a private connection with a time limit for
// everything: a bus that accepts and never answers is given up on.
bool askbus() {
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  GCancellable* cancellable = g_cancellable_new();
  GSource* timer = g_timeout_source_new(readerwaitms);
  g_source_set_callback(timer, giveup, cancellable, nullptr);
  g_source_attach(timer, context);
  auto wait = [context](Pending& p) {
    while (!p.done) g_main_context_iteration(context, TRUE);
  };

  bool enabled = false;
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, cancellable, &error);
  GDBusConnection* bus = nullptr;
  if (address != nullptr) {
    Pending connecting;
    g_dbus_connection_new_for_address(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable, finished, &connecting);
    wait(connecting);
    bus = g_dbus_connection_new_for_address_finish(connecting.call, &error);
    g_object_unref(connecting.call);
    g_free(address);
  }
  if (bus != nullptr) {
    Pending asking;
    g_dbus_connection_call(bus, "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                           "Get", g_variant_new("(ss)", "org.a11y.Status", "ScreenReaderEnabled"),
                           G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 250, cancellable,
                           finished, &asking);
    wait(asking);
    GVariant* reply = g_dbus_connection_call_finish(bus, asking.call, &error);
    g_object_unref(asking.call);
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
    Pending closing;
    g_dbus_connection_close(bus, cancellable, finished, &closing);
    wait(closing);
    g_dbus_connection_close_finish(bus, closing.call, nullptr);
    g_object_unref(closing.call);
    g_object_unref(bus);
  }
  g_clear_error(&error);
  g_source_destroy(timer);
  g_source_unref(timer);
  g_object_unref(cancellable);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return enabled;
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
    if (shared) {
      const std::lock_guard<std::mutex> g(shared->lock);
      if (shared->state != State::unavailable) return;
      shared->state = State::starting;
      shared->retry = true;
      shared->wake.notify_all();
      return;
    }
    shared = std::make_shared<Shared>();
    shared->language = wanted;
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
    if (shared->state == State::unavailable) return;
    // Texts not yet handed over are simply dropped; what the daemon holds is cancelled there.
    for (const Shared::Job& job : shared->jobs) {
      if (job.kind == Shared::Job::say) --shared->jobsays;
    }
    shared->jobs.clear();
    shared->jobs.push_back(Shared::Job{Shared::Job::cancel, {}});
    shared->wake.notify_all();
  }

  // The desktop's accessibility status, where there is a session bus: a running screen reader
  // turns speech on for the run. The bus is never started for it, and asked away from the frame.
  bool screenreader() override {
    const std::lock_guard<std::mutex> g(reader->lock);
    if (!reader->asked) {
      reader->asked = true;
      if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) {
        // Left to itself: a bus that hangs past its time limit must not hold the game's exit.
        std::thread([r = reader] {
          const bool running = askbus();
          const std::lock_guard<std::mutex> done(r->lock);
          r->running = running;
        }).detach();
      }
    }
    return reader->running;
  }

  void language(const std::string& code) override {
    wanted = code;
    if (!shared) return;
    const std::lock_guard<std::mutex> g(shared->lock);
    shared->language = code;
    shared->languagemissing = false;
    shared->wake.notify_all();
  }

  bool languagemissing() override {
    if (!shared) return false;
    const std::lock_guard<std::mutex> g(shared->lock);
    return shared->languagemissing;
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
  std::string wanted = "en";  // the language asked for before the worker started
  std::thread worker;
  std::shared_ptr<Reader> reader = std::make_shared<Reader>();
};

}  // namespace

namespace Speech {
std::unique_ptr<SpeechBackend> platformbackend() { return std::make_unique<Dispatcher>(); }
}  // namespace Speech
