// Keeps the game library non-empty until the subsystems have sources.
namespace { [[maybe_unused]] int placeholder = 0; }
