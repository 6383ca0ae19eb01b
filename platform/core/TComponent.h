#pragma once
// The base of every component: ownership, a name, the host states, published properties
// and the hook for extra stored data.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TPropertyInfo.h"

class TFiler;

class TComponent {
public:
    // The owner, if any, takes the new component into its list and destroys it with itself.
    explicit TComponent(TComponent* AOwner);
    virtual ~TComponent();

    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    virtual std::string_view ClassName() const { return "TComponent"; }

    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    void SetName(std::string Value) { FName = std::move(Value); }

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(static_cast<std::size_t>(Index)); }
    TComponent* FindComponent(std::string_view AName) const;

    // Host states: Loading while a stored form is applied; Designing while hosted by a
    // form designer (no program here is one).
    bool IsLoading() const { return FLoading; }
    bool IsDesigning() const { return FDesigning; }
    void SetLoading(bool Value) { FLoading = Value; }
    void SetDesigning(bool Value) { FDesigning = Value; }

    // Published properties in declaration order; the base has none.
    virtual const TPropertyTable& PublishedProperties() const;
    // Registers stored data beyond the published properties; the base has none.
    virtual void DefineProperties(TFiler& Filer);

private:
    TComponent* FOwner = nullptr;
    std::string FName;
    std::vector<TComponent*> FComponents;
    bool FLoading = false;
    bool FDesigning = false;
};
