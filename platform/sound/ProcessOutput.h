#pragma once
// The process's sound output, chosen once at its first use: PipeWire itself when a
// PipeWire server answers, otherwise SDL's audio (its PulseAudio driver, then ALSA; never
// SDL's own PipeWire driver unless asked for). SDL_AUDIODRIVER chooses SDL and its drivers;
// SOUNDGEN_SOUND_OUTPUT=pipewire or =sdl chooses one of the two whatever answers.

class TDeviceOutput;

TDeviceOutput& ProcessOutput();
