// The LV2's editor as a host embeds it: every word with the processing goes through the ports.
#include "lv2/Lv2Ui.h"
#include "controls/TBIKnob.h"
#include "editor/TBIAudioProcessorEditor.h"
#include "lv2/Lv2Ports.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
/** The host's side: the window it gives, and what the editor writes and touches. */
struct UiHost
{
    // Puts the window on the desktop so that it has a native handle to hand to the editor as its
    // parent. It also points the resize and touch callbacks back at this object, so each request
    // the editor makes lands in sizes or touches, in the order it was made.
    UiHost()
    {
        window.setSize(100, 100);
        window.addToDesktop(0);
        resize.handle = this;
        // Records every size the editor asks for, so a test can read the latest one from
        // sizes.back(). Returning 0 reports success to the caller.
        resize.ui_resize = [](LV2UI_Feature_Handle handle, int width, int height)
        {
            static_cast<UiHost*>(handle)->sizes.emplace_back(width, height);
            return 0;
        };
        touch.handle = this;
        // Each touch is stored as a (port, grabbed) pair, so one user gesture shows up as true
        // followed by false for the same port.
        touch.touch = [](LV2UI_Feature_Handle handle, uint32_t port, bool grabbed)
        { static_cast<UiHost*>(handle)->touches.emplace_back(port, grabbed); };
        parentFeature = {LV2_UI__parent, window.getWindowHandle()};
        resizeFeature = {LV2_UI__resize, &resize};
        touchFeature = {LV2_UI__touch, &touch};
    }

    // The host's write function: only format 0 with a four-byte float is accepted, so any other
    // protocol or size fails the test at once instead of being recorded.
    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t format,
                      const void* buffer)
    {
        ASSERT_EQ(format, 0u);
        ASSERT_EQ(size, sizeof(float));
        static_cast<UiHost*>(controller)
            ->writes.emplace_back(port, *static_cast<const float*>(buffer));
    }

    // Hands the editor the host window as its parent and the address of widget, which receives the
    // editor's own handle. The null entry ends the feature list.
    std::unique_ptr<Lv2Ui> open()
    {
        const LV2_Feature* features[] = {&parentFeature, &resizeFeature, &touchFeature, nullptr};
        return std::make_unique<Lv2Ui>(write, this, window.getWindowHandle(), &widget, features);
    }

    /** The first component in the editor's window of type T that matches. */
    template <typename T, typename Matches>
    T* find(Matches matches)
    {
        // Looks only at top-level desktop components whose native handle is the widget the UI
        // reported. It then walks each one depth-first with a stack and returns the first T that
        // satisfies matches, or nullptr if none does.
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        {
            auto* component = juce::Desktop::getInstance().getComponent(i);
            if (component->getWindowHandle() != widget)
                continue;
            std::vector<juce::Component*> pending{component};
            while (!pending.empty())
            {
                auto* next = pending.back();
                pending.pop_back();
                if (auto* found = dynamic_cast<T*>(next); found != nullptr && matches(*found))
                    return found;
                for (auto* child : next->getChildren())
                    pending.push_back(child);
            }
        }
        return nullptr;
    }

    /** The knob of the parameter called name. */
    TBIKnob* knob(const juce::String& name)
    {
        // Compares against the parameter's name cut to at most 100 characters.
        return find<TBIKnob>([&name](TBIKnob& k) { return k.parameter->getName(100) == name; });
    }

    juce::Component window;
    LV2UI_Resize resize{};
    LV2UI_Touch touch{};
    LV2_Feature parentFeature{}, resizeFeature{}, touchFeature{};
    LV2UI_Widget widget = nullptr;
    std::vector<std::pair<uint32_t, float>> writes;
    std::vector<std::pair<uint32_t, bool>> touches;
    std::vector<std::pair<int, int>> sizes;
};
} // namespace

// On opening, the editor reports its default size of 808 by 712 through resize, and it writes no
// port.
TEST(Lv2Ui, SitsInTheHostsWindowAtTheEditorsSize)
{
    UiHost host;
    const auto ui = host.open();
    ASSERT_NE(host.widget, nullptr);
    ASSERT_FALSE(host.sizes.empty());
    EXPECT_EQ(host.sizes.back(), std::make_pair(808, 712));
    EXPECT_TRUE(host.writes.empty()) << "opening the editor changes nothing";
}

// Size choices are percentages of the default size: 150 gives 808 × 1.5 = 1212 by 712 × 1.5 =
// 1068, and 100 brings it back to 808 by 712.
TEST(Lv2Ui, ASizeChosenInTheEditorResizesTheHostsWindow)
{
    UiHost host;
    const auto ui = host.open();
    auto* editor = host.find<TBIAudioProcessorEditor>([](auto&) { return true; });
    ASSERT_NE(editor, nullptr);
    editor->chooseSize(150);
    ASSERT_FALSE(host.sizes.empty());
    EXPECT_EQ(host.sizes.back(), std::make_pair(1212, 1068));
    editor->chooseSize(100);
    EXPECT_EQ(host.sizes.back(), std::make_pair(808, 712));
}

// Values that come in from the host (format 0, float size) move the knobs. The shift-style value 6
// reads out as "WANDER". Neither change is echoed back as a write or a touch.
TEST(Lv2Ui, TheHostsPortsMoveTheKnobsAndAreNotWrittenBack)
{
    UiHost host;
    const auto ui = host.open();
    const float feedback = 70.0f;
    const float style = 6.0f;
    ui->portEvent(ParameterIndex::feedback, sizeof(float), 0, &feedback);
    ui->portEvent(ParameterIndex::shiftStyle, sizeof(float), 0, &style);
    auto* knob = host.knob("Feedback");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->parameter->get(), 70.0f);
    EXPECT_EQ(host.knob("Shift Style")->getReadoutText(), "WANDER");
    EXPECT_TRUE(host.writes.empty());
    EXPECT_TRUE(host.touches.empty());

    // Other protocols and sizes are not a control's value.
    const double wide = 12.0;
    // A double-sized buffer and format 1 are both ignored, so the knob keeps 70.
    ui->portEvent(ParameterIndex::feedback, sizeof wide, 0, &wide);
    ui->portEvent(ParameterIndex::feedback, sizeof(float), 1, &style);
    EXPECT_EQ(knob->parameter->get(), 70.0f);
}

// A user turn writes the delay port with the new value as a float, and the write happens between a
// touch grab and a touch release.
TEST(Lv2Ui, ATurnOfAKnobWritesItsPortInsideTheHostsTouch)
{
    UiHost host;
    const auto ui = host.open();
    auto* knob = host.knob("Delay");
    ASSERT_NE(knob, nullptr);
    knob->setValueAsUser(123.45);

    ASSERT_FALSE(host.writes.empty());
    EXPECT_EQ(host.writes.back(),
              std::make_pair(static_cast<uint32_t>(ParameterIndex::delay), 123.45f));
    const std::vector<std::pair<uint32_t, bool>> gesture{{ParameterIndex::delay, true},
                                                         {ParameterIndex::delay, false}};
    EXPECT_EQ(host.touches, gesture);
}
