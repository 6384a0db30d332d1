// The catalogue field reader cases on the throwaway PostgreSQL server.
#define VELM_TEST_ENGINE SqlEngine::PostgreSQL
#define VELM_TEST_ENGINE_INCLUDED
#include "../core/CatalogFieldsTest.cpp"
