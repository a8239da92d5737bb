#pragma once

#include "trivetutils/MemoryTraced.h"

#include <string>

//! An object allocated through the hook; its non-trivial destructor gives arrays a length cookie.
struct AllocHookThing : public MemoryTraced< AllocHookThing >
{
	int m_iValue = 0;
	std::string m_strText = "a text long enough to live on the heap, not in the string itself";
};

extern "C"
{
	typedef AllocHookThing * ( * AllocHookCreateFunction )( int p_value );
	typedef AllocHookThing * ( * AllocHookCreateArrayFunction )( unsigned int p_count );
	typedef void ( * AllocHookDestroyFunction )( AllocHookThing * p_thing );
	typedef void ( * AllocHookDestroyArrayFunction )( AllocHookThing * p_things );
	typedef void * ( * AllocHookAddressFunction )();
}
