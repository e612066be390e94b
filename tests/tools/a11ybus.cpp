// A stand-in for the desktop's accessibility bus on a private session bus: it owns
// org.a11y.Bus and answers org.a11y.Status's ScreenReaderEnabled (and IsEnabled) with the value
// given on the command line ("true" or "false"), until it is killed.
#include <gio/gio.h>

#include <cstdio>
#include <cstring>

namespace {

const char* const introspection =
    "<node><interface name='org.a11y.Status'>"
    "<property name='IsEnabled' type='b' access='read'/>"
    "<property name='ScreenReaderEnabled' type='b' access='read'/>"
    "</interface></node>";

bool enabled = false;

GVariant* property(GDBusConnection* /*bus*/, const gchar* /*sender*/, const gchar* /*path*/,
                   const gchar* /*interface*/, const gchar* /*name*/, GError** /*error*/,
                   gpointer /*data*/) {
  return g_variant_new_boolean(enabled ? TRUE : FALSE);
}

void named(GDBusConnection* /*bus*/, const gchar* name, gpointer /*data*/) {
  std::printf("owning %s\n", name);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  enabled = argc > 1 && std::strcmp(argv[1], "true") == 0;
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    std::fprintf(stderr, "a11ybus: no session bus: %s\n", error->message);
    return 1;
  }
  GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(introspection, &error);
  if (info == nullptr) return 1;
  const GDBusInterfaceVTable vtable = {nullptr, property, nullptr, {nullptr}};
  if (g_dbus_connection_register_object(bus, "/org/a11y/bus", info->interfaces[0], &vtable, nullptr,
                                        nullptr, &error) == 0) {
    std::fprintf(stderr, "a11ybus: %s\n", error->message);
    return 1;
  }
  g_bus_own_name_on_connection(bus, "org.a11y.Bus", G_BUS_NAME_OWNER_FLAGS_NONE, named, nullptr,
                               nullptr, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return 0;
}
