#pragma once

// The port on which the tests' stand-in server (gardien.exe) accepts connections, as a Firebird
// server would: the installations of the tests name it in their firebird.conf.
inline constexpr unsigned PortServeurFactice = 3059;
inline constexpr char LignePortFactice[] = "RemoteServicePort = 3059\n";
