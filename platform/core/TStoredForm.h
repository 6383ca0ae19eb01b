#pragma once
// The stored form of components: a small text format naming a component, its class and
// the values of its stored properties.
//
//   object ToneGen1: TToneGen
//     Frequency = 20
//     Loop = True
//     AMWaveform = tgSine
//     AMFrequency = 0.5
//     AMArrayData = {
//       07000000 00000000 ...
//     }
//   end
//
// '#' starts a comment line. Several object blocks may follow one another.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

class TComponent;

// A malformed form: names the line (from 1) and the problem.
class EFormError : public std::runtime_error {
public:
    EFormError(int Line, const std::string& Problem);
    int Line() const { return FLine; }

private:
    int FLine;
};

class TStoredForm {
public:
    // One object block: published properties that differ from their defaults (or have
    // none), in declaration order, then every defined binary property that has data.
    static std::string Write(const TComponent& Component);

    // Applies each object block to an existing component: Root itself when the names
    // match, else Root.FindComponent(name). The whole text is checked first, so a
    // malformed form raises EFormError and changes nothing. Then, per component and
    // while it is Loading, the stored published properties are written through their
    // write actions in declaration order, and the defined binary properties after them.
    // A reader that fails (EReadError) ends the load; what it read before stays.
    static void Read(std::string_view Text, TComponent& Root);
    static void Load(const std::filesystem::path& File, TComponent& Root);
};
