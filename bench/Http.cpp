#include "Http.h"

#include "console/Connections.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <array>

std::string Exchange(int port, const std::string& request, const std::string& from)
{
    const console::Socket connection(socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{AF_INET, 0, {}, {}};
    inet_pton(AF_INET, from.c_str(), &address.sin_addr);
    bind(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    address = {AF_INET, htons(static_cast<std::uint16_t>(port)), {htonl(INADDR_LOOPBACK)}, {}};
    if (connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return {};
    send(connection.Get(), request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    std::array<char, 4096> block{};
    for (ssize_t count = 0; (count = recv(connection.Get(), block.data(), block.size(), 0)) > 0;)
        answer.append(block.data(), static_cast<std::size_t>(count));
    return answer;
}
