#pragma once
// The contract of every long-lived system.
namespace lanesmith {

class ISystem {
public:
    virtual ~ISystem() = default;
    // Loading progress, 0 to 1; 1 means loaded.
    virtual float progress() const = 0;
    // Brings the system up; called once by the SystemGenerator.
    virtual void StartSystem() = 0;
    // Declared for tearing a system down; does nothing and is never called.
    virtual void ShutdownSystem() = 0;
};

}  // namespace lanesmith
