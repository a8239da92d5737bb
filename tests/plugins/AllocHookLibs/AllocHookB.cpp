/*
 * Exports C functions that create and destroy single hooked objects and destroy arrays, though it
 * makes no arrays itself.
 */
#include "AllocHookThing.h"

#define ALLOC_HOOK_EXPORT extern "C" __attribute__( ( visibility( "default" ) ) )

ALLOC_HOOK_EXPORT AllocHookThing * AllocHookB_Create( int p_value )
{
	AllocHookThing * l_thing = new AllocHookThing;
	l_thing->m_iValue = p_value;
	return l_thing;
}

ALLOC_HOOK_EXPORT void AllocHookB_Destroy( AllocHookThing * p_thing )
{
	delete p_thing;
}

// The pointer must come from new []: delete [] uses the stored length to destroy each element.
ALLOC_HOOK_EXPORT void AllocHookB_DestroyArray( AllocHookThing * p_things )
{
	delete [] p_things;
}

//! This library's own instance of the hook's allocation function.
ALLOC_HOOK_EXPORT void * AllocHookB_HookAddress()
{
	return reinterpret_cast< void * >( &MemoryTraced< AllocHookThing >::Alloc );
}
