#include "platform/bluez/remembered.h"

#include <gio/gio.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/bluez/address.h"
#include "platform/owned.h"

namespace platform::bluez {
namespace {

constexpr const char* kService = "org.bluez";
constexpr const char* kAdapter = "org.bluez.Adapter1";
constexpr const char* kDevice = "org.bluez.Device1";
constexpr std::string_view kBus = "the system bus";

using Variant = Owned<GVariant, g_variant_unref>;
using Error = Owned<GError, g_error_free>;
using Result = Owned<GAsyncResult, g_object_unref>;

/// A private main context, so that the answers come to this thread alone, and a deadline on it that cancels
/// whatever is still under way.
class Exchange {
public:
    explicit Exchange(std::chrono::milliseconds limit)
        : m_Context(g_main_context_new()),
          m_Cancel(g_cancellable_new()),
          m_Deadline(g_timeout_source_new(static_cast<guint>(limit.count()))) {
        g_source_set_callback(m_Deadline.get(), &Exchange::OnDeadline, m_Cancel.get(), nullptr);
        g_source_attach(m_Deadline.get(), m_Context.get());
        g_main_context_push_thread_default(m_Context.get());
    }

    ~Exchange() {
        g_main_context_pop_thread_default(m_Context.get());
        g_source_destroy(m_Deadline.get());
    }

    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    [[nodiscard]] GCancellable* Cancellable() const { return m_Cancel.get(); }

    /// `start` begins an operation with the callback and its data that it is given; this returns its result.
    template <typename Start>
    Result Finish(Start start) {
        GAsyncResult* result = nullptr;
        start(&Exchange::OnDone, &result);
        while (!result)
            g_main_context_iteration(m_Context.get(), TRUE);
        return Result(result);
    }

private:
    static void OnDone(GObject* /*source*/, GAsyncResult* result, gpointer slot) {
        *static_cast<GAsyncResult**>(slot) = G_ASYNC_RESULT(g_object_ref(result));
    }

    static gboolean OnDeadline(gpointer cancellable) {
        g_cancellable_cancel(static_cast<GCancellable*>(cancellable));
        return G_SOURCE_REMOVE;
    }

    Owned<GMainContext, g_main_context_unref> m_Context;
    Owned<GCancellable, g_object_unref> m_Cancel;
    Owned<GSource, g_source_unref> m_Deadline;
};

[[noreturn]] void Fail(std::string_view peer, const Error& error, std::chrono::milliseconds limit) {
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED))
        throw std::runtime_error(std::string(peer) + " did not answer within " +
                                 std::to_string(limit.count()) + " ms");
    throw std::runtime_error(std::string(peer) + ": " + error->message);
}

/// All that bluetoothd publishes: a{oa{sa{sv}}}, objects with their interfaces and properties.
Variant ManagedObjects(std::chrono::milliseconds limit) {
    Exchange exchange(limit);
    GError* failure = nullptr;
    Owned<gchar, g_free> address(g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &failure));
    if (!address)
        Fail(kBus, Error(failure), limit);

    const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                         G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    const Result connecting = exchange.Finish([&](GAsyncReadyCallback done, gpointer slot) {
        g_dbus_connection_new_for_address(address.get(), flags, nullptr, exchange.Cancellable(), done, slot);
    });
    const Owned<GDBusConnection, g_object_unref> bus(
        g_dbus_connection_new_for_address_finish(connecting.get(), &failure));
    if (!bus)
        Fail(kBus, Error(failure), limit);

    const Result asking = exchange.Finish([&](GAsyncReadyCallback done, gpointer slot) {
        g_dbus_connection_call(bus.get(), kService, "/", "org.freedesktop.DBus.ObjectManager",
                               "GetManagedObjects", nullptr, G_VARIANT_TYPE("(a{oa{sa{sv}}})"),
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, exchange.Cancellable(), done, slot);
    });
    Variant reply(g_dbus_connection_call_finish(bus.get(), asking.get(), &failure));
    if (!reply)
        Fail("the Bluetooth service", Error(failure), limit);
    return Variant(g_variant_get_child_value(reply.get(), 0));
}

std::optional<BluetoothAddress> ReadAddress(GVariant* properties) {
    const char* text = nullptr;
    bdaddr_t address{};
    if (!g_variant_lookup(properties, "Address", "&s", &text) || str2ba(text, &address) != 0)
        return {};
    return FromBlueZ(address);
}

bool Flag(GVariant* properties, const char* name) {
    gboolean value = FALSE;
    return g_variant_lookup(properties, name, "b", &value) && value;
}

std::string Text(GVariant* properties, const char* name) {
    const char* value = nullptr;
    return g_variant_lookup(properties, name, "&s", &value) ? value : "";
}

/// The alias is the user's name for the device, or else the one that the device gave. Without either it is
/// the address, which is no name.
std::string StoredName(GVariant* properties) {
    std::string alias = Text(properties, "Alias");
    std::string address = Text(properties, "Address");
    std::ranges::replace(address, ':', '-');
    return alias == address ? Text(properties, "Name") : alias;
}

/// Calls `visit` with each object's path and its properties under `interface`.
template <typename Visit>
void ForEach(GVariant* objects, const char* interface, Visit visit) {
    GVariantIter iterator;
    g_variant_iter_init(&iterator, objects);
    const char* path = nullptr;
    GVariant* interfaces = nullptr;
    while (g_variant_iter_loop(&iterator, "{&o@a{sa{sv}}}", &path, &interfaces)) {
        if (const Variant properties{g_variant_lookup_value(interfaces, interface, G_VARIANT_TYPE_VARDICT)})
            visit(std::string_view(path), properties.get());
    }
}

}  // namespace

std::vector<BluetoothPeer> RememberedDevices(const bdaddr_t& radio, std::chrono::milliseconds limit) {
    const Variant objects = ManagedObjects(limit);
    std::optional<std::string> adapter;
    ForEach(objects.get(), kAdapter, [&](std::string_view path, GVariant* properties) {
        if (ReadAddress(properties) == FromBlueZ(radio))
            adapter = path;
    });
    if (!adapter)
        throw std::runtime_error("the Bluetooth service does not manage the radio");

    std::vector<BluetoothPeer> devices;
    ForEach(objects.get(), kDevice, [&](std::string_view /*path*/, GVariant* properties) {
        const auto address = ReadAddress(properties);
        const bool known = Flag(properties, "Paired") || Flag(properties, "Bonded") ||
                           Flag(properties, "Trusted") || Flag(properties, "Connected");
        // A random address belongs to a low-energy device, which has no RFCOMM.
        const char* owner = nullptr;
        const bool mine = g_variant_lookup(properties, "Adapter", "&o", &owner) && owner == *adapter;
        if (address && known && mine && Text(properties, "AddressType") != "random")
            devices.push_back({*address, StoredName(properties)});
    });
    return devices;
}

}  // namespace platform::bluez
