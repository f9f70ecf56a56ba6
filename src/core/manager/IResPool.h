#pragma once

// A resource pool: whatever it keeps goes in Dispose.
class IResPool {
  public:
    virtual ~IResPool() = default;
    virtual void Dispose() = 0;
};
