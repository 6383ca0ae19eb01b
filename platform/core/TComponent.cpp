#include "TComponent.h"

#include <algorithm>

#include "TFiler.h"

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner)
{
    if (FOwner)
        FOwner->FComponents.push_back(this);
}

TComponent::~TComponent()
{
    // Each child takes itself out of the list as it goes, newest first.
    while (!FComponents.empty())
        delete FComponents.back();
    // The owner's destructor loops until its list is empty, so it relies on this removal.
    if (FOwner)
        std::erase(FOwner->FComponents, this);
}

TComponent* TComponent::FindComponent(std::string_view AName) const
{
    // Unnamed components have an empty name, which must not match.
    if (AName.empty())
        return nullptr;
    const auto It = std::find_if(FComponents.begin(), FComponents.end(),
                                 [AName](const TComponent* C) { return C->Name() == AName; });
    return It != FComponents.end() ? *It : nullptr;
}

const TPropertyTable& TComponent::PublishedProperties() const
{
    static const TPropertyTable None;
    return None;
}

void TComponent::DefineProperties(TFiler&) {}
