#pragma once
// The process's sound output, chosen once at its first use: PipeWire itself when a
// PipeWire server answers, otherwise SDL's audio (its PulseAudio driver, then ALSA; never
// SDL's own PipeWire driver unless asked for). SDL_AUDIODRIVER chooses SDL and its drivers;
// SOUNDGEN_SOUND_OUTPUT=pipewire or =sdl chooses one of the two whatever answers.

class TDeviceOutput;

TDeviceOutput& ProcessOutput();
// The output once a first use has chosen it, or null: for the end of a program that may
// never have needed sound.
TDeviceOutput* ChosenProcessOutput();
// Interrupts the output (TDeviceOutput::Interrupt) now if it is chosen, or as it is chosen:
// a signal may come while a first use is still choosing it.
void InterruptProcessOutput();
