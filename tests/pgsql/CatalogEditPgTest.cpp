// The catalogue editing cases on the throwaway PostgreSQL server.
#define VELM_TEST_ENGINE SqlEngine::PostgreSQL
#define VELM_TEST_ENGINE_INCLUDED
#include "../core/CatalogEditTest.cpp"
