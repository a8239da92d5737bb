/*
 * Exports C functions that create hooked objects, singly or as arrays, and destroy single ones, so
 * that allocation and release can be tested across library borders.
 */
#include "AllocHookThing.h"

#define ALLOC_HOOK_EXPORT extern "C" __attribute__( ( visibility( "default" ) ) )

ALLOC_HOOK_EXPORT AllocHookThing * AllocHookA_Create( int p_value )
{
	AllocHookThing * l_thing = new AllocHookThing;
	l_thing->m_iValue = p_value;
	return l_thing;
}

// The elements are numbered by index, so a count of 3 gives 0, 1, 2. The result needs delete [],
// which AllocHookA_Destroy does not use.
ALLOC_HOOK_EXPORT AllocHookThing * AllocHookA_CreateArray( unsigned int p_count )
{
	AllocHookThing * l_things = new AllocHookThing[p_count];

	for ( unsigned int i = 0; i < p_count; ++i )
	{
		l_things[i].m_iValue = int( i );
	}

	return l_things;
}

ALLOC_HOOK_EXPORT void AllocHookA_Destroy( AllocHookThing * p_thing )
{
	delete p_thing;
}

//! This library's own instance of the hook's allocation function.
ALLOC_HOOK_EXPORT void * AllocHookA_HookAddress()
{
	return reinterpret_cast< void * >( &MemoryTraced< AllocHookThing >::Alloc );
}
