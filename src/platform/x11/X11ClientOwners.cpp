#include "platform/x11/X11DesktopReader.h"

#include <xcb/res.h>

namespace quadrel {

X11DesktopReader::CreatorRequest X11DesktopReader::requestCreators() const {
    const XcbConnection& c = *m_connection;
    CreatorRequest request;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c.get(), &xcb_res_id);
    if (!extension || !extension->present)
        return request;
    request.clients = xcb_res_query_clients(c.get());
    // Client 0 stands for every client: one request answers for all of them.
    const xcb_res_client_id_spec_t everyClient{0, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    request.processes = xcb_res_query_client_ids(c.get(), 1, &everyClient);
    c.noteBatchSent(request.processes->sequence);
    return request;
}

std::optional<X11ClientOwners> X11DesktopReader::readCreators(const CreatorRequest& request,
                                                              Deadline deadline) const {
    if (!request.clients || !request.processes)
        return std::nullopt;
    const XcbConnection& c = *m_connection;
    auto clients = c.reply<xcb_res_query_clients_reply_t>(*request.clients, deadline);
    auto processes = c.reply<xcb_res_query_client_ids_reply_t>(*request.processes, deadline);
    if (!clients || !processes)
        return std::nullopt;
    X11ClientOwners owners;
    auto client = xcb_res_query_clients_clients_iterator(clients.reply.get());
    for (; client.rem && owners.clients.size() < 4096; xcb_res_client_next(&client))
        owners.clients.push_back({client.data->resource_base, client.data->resource_mask});
    auto id = xcb_res_query_client_ids_ids_iterator(processes.reply.get());
    for (; id.rem; xcb_res_client_id_value_next(&id)) {
        if (!(id.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) ||
            xcb_res_client_id_value_value_length(id.data) < 1)
            continue;
        const std::uint32_t pid = *xcb_res_client_id_value_value(id.data);
        if (pid > 0 && pid <= 0x7fffffff)
            owners.processes.insert(id.data->spec.client, static_cast<std::int32_t>(pid));
    }
    return owners;
}

std::optional<std::int32_t> X11ClientOwners::processOf(xcb_window_t window) const {
    for (const auto& [base, mask] : clients) {
        if ((window & ~mask) != base)
            continue;
        if (auto pid = processes.constFind(base); pid != processes.cend())
            return *pid;
        // A client of another machine: all its windows share a stand-in
        // that no local process can have.
        return -static_cast<std::int32_t>((base >> 16) & 0x7fff) - 1;
    }
    return std::nullopt;
}

} // namespace quadrel
