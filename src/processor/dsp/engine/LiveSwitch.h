#pragma once

/** An on/off value that another thread may change at any moment; the engine polls it for every
    sample. Implementations must be cheap and lock-free to read. */
class LiveSwitch
{
public:
    virtual ~LiveSwitch() = default;
    virtual bool IsOn() const = 0;
};

/** A switch that only its owner changes, between blocks: offline renders, tests, benchmarks. */
class FixedSwitch final : public LiveSwitch
{
public:
    explicit FixedSwitch(bool isOn) : on(isOn) {}
    bool IsOn() const override { return on; }

    bool on;
};
