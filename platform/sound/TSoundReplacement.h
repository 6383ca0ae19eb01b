#pragma once
// Marks, for its lifetime, a stop on a sound output that only makes way for the next sound:
// made around a Stop and the Play that follows it, so that the device hears no gap while
// the next sound is being made. A stop outside one fades at once.

class TSoundOutput;

class TSoundReplacement {
public:
    explicit TSoundReplacement(TSoundOutput& Output);
    ~TSoundReplacement();
    TSoundReplacement(const TSoundReplacement&) = delete;
    TSoundReplacement& operator=(const TSoundReplacement&) = delete;

private:
    TSoundOutput& FOutput;
};
