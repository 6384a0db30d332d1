// The schema cases on the throwaway PostgreSQL server.
#define VELM_TEST_ENGINE SqlEngine::PostgreSQL
#include "../core/DatabaseSchemaTest.cpp"
