#pragma once

#include "support/TestDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Puts a component on the desktop (under Xvfb in the test runs) and sends it mouse events through
    its window, so that they take JUCE's whole path as a user's do: hit tests, children, mouse
    listeners, modal blocking, isMouseButtonDown, double-click counting and gestures. Not ready()
    without an X display. Clicks follow each other as quickly as a user's, so that two at one
    spot make a double click, unless pause() or clickWith() lets the double-click time pass. */
class DesktopMouse
{
public:
    explicit DesktopMouse(juce::Component& componentToDrive) : component(componentToDrive)
    {
        if (!testsHaveDisplay)
            return;
        component.addToDesktop(0);
        component.setVisible(true);
        peer = component.getPeer();
        // Without a window manager no window gets the keyboard focus, and JUCE closes the menus
        // of a process that has none.
        if (peer != nullptr)
            peer->grabFocus();
    }

    ~DesktopMouse()
    {
        if (peer != nullptr && modifiers.isAnyMouseButtonDown())
            release(lastPosition);
        juce::ModifierKeys::currentModifiers = {};
        if (peer != nullptr)
            component.removeFromDesktop();
    }

    bool ready() const { return peer != nullptr; }

    /** The pointer to p (in the component's coordinates), with the buttons held as they are. */
    void move(juce::Point<float> p) { send(p, modifiers.withoutMouseButtons()); }
    void press(juce::Point<float> p, juce::ModifierKeys extra = {})
    {
        modifiers = extra.withFlags(juce::ModifierKeys::leftButtonModifier);
        send(p, modifiers);
    }
    void drag(juce::Point<float> p) { send(p, modifiers); }
    void release(juce::Point<float> p)
    {
        modifiers = modifiers.withoutMouseButtons();
        send(p, modifiers);
    }
    /** A left click at p with the keys of extra held. */
    void click(juce::Point<float> p, juce::ModifierKeys extra = {})
    {
        move(p);
        press(p, extra);
        release(p);
    }
    /** A first click of button at p: the double-click time has passed since the last one. */
    void clickWith(juce::Point<float> p, juce::ModifierKeys::Flags button)
    {
        pause();
        send(p, {});
        send(p, juce::ModifierKeys(button));
        send(p, {});
    }
    /** Two left clicks at p, well within the double-click time. */
    void doubleClick(juce::Point<float> p)
    {
        pause();
        click(p);
        click(p);
    }
    void wheel(juce::Point<float> p, float deltaY)
    {
        juce::MouseWheelDetails details{};
        details.deltaY = deltaY;
        time += 20;
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, p, time, details);
    }
    /** Lets more than the double-click time pass, so the next click is a single click. */
    void pause() { time += 2000; }

private:
    void send(juce::Point<float> p, juce::ModifierKeys mods)
    {
        lastPosition = p;
        time += 30;
        // The platform layer keeps the global modifier state (keys and buttons) before it reports
        // an event; JUCE's mouse events take their key modifiers from there.
        juce::ModifierKeys::currentModifiers = mods;
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p, mods,
                               juce::MouseInputSource::defaultPressure,
                               juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& component;
    juce::ComponentPeer* peer = nullptr;
    juce::ModifierKeys modifiers;
    juce::Point<float> lastPosition;
    juce::int64 time = juce::Time::currentTimeMillis();
};
