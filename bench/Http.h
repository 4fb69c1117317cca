// Requests to a console over the loopback address, each on a connection of its own, as the benchmarks send them.
#pragma once

#include <string>

/// All that the server answers, from `from`, until it closes.
std::string Exchange(int port, const std::string& request, const std::string& from = "127.0.0.1");
