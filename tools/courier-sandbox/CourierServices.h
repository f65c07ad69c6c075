#pragma once

#include <httplib.h>

class SandboxState;

// Each courier's routes under its prefix: "/fancourier", "/dpd", "/sameday", "/nemo".
void registerFanCourier(httplib::Server &server, SandboxState &state);
void registerDpd(httplib::Server &server, SandboxState &state);
void registerSameDay(httplib::Server &server, SandboxState &state, const char *scheme);
void registerNemo(httplib::Server &server, SandboxState &state);
// "/zubSounds/<name>": the login's sound files.
void registerSounds(httplib::Server &server);
