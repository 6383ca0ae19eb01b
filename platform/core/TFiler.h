#pragma once
// What a component sees of the reader or writer of its stored form, for data that is not
// a published property.

#include <functional>
#include <string>

#include "TMemoryStream.h"

class TFiler {
public:
    using TStreamProc = std::function<void(TMemoryStream&)>;

    virtual ~TFiler() = default;

    // Registers a block of bytes stored under Name after the published properties.
    // A reader calls ReadData with a stream holding exactly the stored bytes; a writer
    // calls WriteData with an empty stream when HasData is true.
    virtual void DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc WriteData,
                                      bool HasData) = 0;
};
