// The database layer's cases on the throwaway PostgreSQL server.
#define VELM_TEST_ENGINE SqlEngine::PostgreSQL
#include "../platform/AdoDatabaseTest.cpp"
