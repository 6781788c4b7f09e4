#pragma once
// The World's clocks. Game time is scaled and clamped; real time is not.
// Inside a fixed step, time() is the fixed-step clock and deltaTime() the step.
#include <cstdint>

namespace platform {

// Times are compared with a little slack so that 15 frames of 1/60 s count as 0.25 s.
inline constexpr double kTimeSlack = 1e-6;

class Clock {
public:
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return fixedDeltaTime_; }
    double fixedTime() const { return fixedTime_; }
    double realtimeSinceStartup() const { return realtime_; }
    float timeScale() const { return timeScale_; }
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }
    int targetFrameRate() const { return targetFrameRate_; }
    int vSyncCount() const { return vSyncCount_; }

    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    void setFixedDeltaTime(float s) { fixedDeltaTime_ = s > 0 ? s : fixedDeltaTime_; }
    void setMaximumDeltaTime(float s) { maximumDeltaTime_ = s > 0 ? s : maximumDeltaTime_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    void setVSyncCount(int n) { vSyncCount_ = n; }

    // The most fixed steps one frame runs. Owed time beyond them is dropped, so
    // a very slow frame or a very short step cannot stall the game.
    static constexpr int kMaxFixedStepsPerFrame = 32;

private:
    friend class WorldAccess;
    // Starts a frame with this much real time elapsed: scaled, clamped game time advances.
    void beginFrame(float realDelta);
    // Moves the fixed-step clock on by one step when game time has reached it;
    // false when no step is owed. `stepsRun` counts the steps this frame ran so
    // far: at the cap the whole steps still owed are dropped and it answers false.
    bool takeOwedFixedStep(int stepsRun);
    void setInFixedStep(bool inFixedStep) { inFixedStep_ = inFixedStep; }

    double time_ = 0;
    double fixedTime_ = 0;
    double realtime_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float fixedDeltaTime_ = 0.02f;
    float timeScale_ = 1;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    int targetFrameRate_ = -1;
    int vSyncCount_ = 1;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

} // namespace platform
