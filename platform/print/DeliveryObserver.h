// The delivery seam: whoever runs the print jobs (the host, a test) hears of every document file
// written and every delivery that failed, so it reports its own jobs and no one else's.
#pragma once

#include <filesystem>
#include <string>

namespace rtl {

class DeliveryObserver {
public:
    virtual ~DeliveryObserver() = default;
    virtual void DocumentWritten(const std::filesystem::path& file) = 0;
    virtual void DeliveryFailed(const std::string& title, const std::string& message) = 0;
};

DeliveryObserver* CurrentDeliveryObserver();
// Installs an observer (null for none) and gives back the one it replaces.
DeliveryObserver* InstallDeliveryObserver(DeliveryObserver* observer);

} // namespace rtl
