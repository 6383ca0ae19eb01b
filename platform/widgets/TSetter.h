#pragma once
// The shared step of the widgets' setters: compare, then assign.

class TSetter {
public:
    // Assigns Value to Field; true when that changed it, so that a setter recomputes and
    // redraws only then.
    template <typename T, typename U>
    static bool Assign(T& Field, const U& Value)
    {
        if (Field == Value)
            return false;
        Field = Value;
        return true;
    }
};
