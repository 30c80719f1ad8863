// The program's start-up: modules, settings, banner, command line, and on to going resident.
#pragma once

[[noreturn]] void RunStartup();
