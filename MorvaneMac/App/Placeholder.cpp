// The application's classes join this library as they are written.
namespace morvane {}
