/*
 * Checks ownership between components: an owner destroys its children, a child deleted early
 * leaves its owner's list, and lookup by name goes one level deep. Destructions are counted in an
 * integer local to the test, which has to outlive the components that refer to it.
 */
#include "TComponent.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts destructions so ownership can be observed.
class TCountedComponent : public TComponent {
public:
    TCountedComponent(TComponent* AOwner, std::string AName, int& Destroyed) : TComponent(AOwner), FDestroyed(Destroyed)
    {
        SetName(std::move(AName));
    }
    ~TCountedComponent() override { ++FDestroyed; }

private:
    int& FDestroyed;
};

} // namespace

TEST(TComponentTest, OwnerDestroysItsChildren)
{
    int Destroyed = 0;
    auto Owner = std::make_unique<TCountedComponent>(nullptr, "Form1", Destroyed);
    auto* Child = new TCountedComponent(Owner.get(), "Child", Destroyed);
    new TCountedComponent(Child, "Grandchild", Destroyed);
    new TCountedComponent(Owner.get(), "Other", Destroyed);
    ASSERT_EQ(Owner->ComponentCount(), 2);
    EXPECT_EQ(Owner->Components(0), Child);
    EXPECT_EQ(Child->Owner(), Owner.get());

    Owner.reset();
    // Owner, Child, Grandchild and Other make four, although the owner lists only two: Grandchild
    // goes through Child.
    EXPECT_EQ(Destroyed, 4);
}

TEST(TComponentTest, ChildDestroyedFirstLeavesTheOwnersList)
{
    int Destroyed = 0;
    {
        TCountedComponent Owner(nullptr, "Form1", Destroyed);
        auto* Child = new TCountedComponent(&Owner, "Child", Destroyed);
        new TCountedComponent(&Owner, "Other", Destroyed);
        delete Child;
        EXPECT_EQ(Owner.ComponentCount(), 1);
        EXPECT_EQ(Owner.FindComponent("Child"), nullptr);
    }
    // Child counts once, Other and Owner follow at the end of the block. A stale list entry would
    // have Child destroyed twice.
    EXPECT_EQ(Destroyed, 3);
}

TEST(TComponentTest, FindComponentSearchesDirectChildrenByName)
{
    TComponent Owner(nullptr);
    auto* Child = new TComponent(&Owner);
    Child->SetName("Tone1");
    (new TComponent(Child))->SetName("Inner");
    new TComponent(&Owner); // unnamed

    EXPECT_EQ(Owner.FindComponent("Tone1"), Child);
    EXPECT_EQ(Owner.FindComponent("Inner"), nullptr);
    EXPECT_EQ(Owner.FindComponent("tone2"), nullptr);
    // The unnamed child must not match an empty name.
    EXPECT_EQ(Owner.FindComponent(""), nullptr);
    EXPECT_TRUE(Owner.PublishedProperties().empty());
}
