// Clients of a console on this machine, each from any loopback address.
#pragma once

#include "console/Connections.h"

#include <string>

/// A connection to the port from that address; none when it cannot be had.
console::Socket ConnectFrom(int port, const std::string& from);

/// All that the server answers to the request, from `from`, until it closes.
std::string Exchange(int port, const std::string& request, const std::string& from = "127.0.0.1");

std::string LogonRequest(const std::string& form, const std::string& cookie = {});
