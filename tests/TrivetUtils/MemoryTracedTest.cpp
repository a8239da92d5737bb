#include "trivetutils/MemoryTraced.h"

#include "plugins/AllocHookLibs/AllocHookThing.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <type_traits>

#if defined( __SANITIZE_ADDRESS__ )
// A request the heap cannot serve must reach the hook as a null block, not abort the process.
extern "C" __attribute__( ( used, visibility( "default" ) ) ) char const * __asan_default_options()
{
	return "allocator_may_return_null=1";
}
#endif

namespace
{
	int g_iConstructed = 0;

	struct Traced : public MemoryTraced< Traced >
	{
		Traced() { ++g_iConstructed; }
		~Traced() { --g_iConstructed; }
		int m_iValue = 7;
	};

	//! Trivially destructible, so arrays of it carry no length cookie.
	struct TracedPod : public MemoryTraced< TracedPod >
	{
		int m_iValue;
	};

	struct alignas( 64 ) TracedAligned : public MemoryTraced< TracedAligned >
	{
		float m_fValues[16];
	};

	//! Too large for any heap: its construction must never run.
	struct TracedHuge : public MemoryTraced< TracedHuge >
	{
		TracedHuge() { ++g_iConstructed; }
		// 2^60 bytes: as large as an array type may be for every compiler.
		char m_data[std::size_t( 1 ) << 60];
	};

	// The hook at the root of a hierarchy, and a derived class that adds its own with using-declarations.
	struct TracedRoot : public MemoryTraced< TracedRoot >
	{
		virtual ~TracedRoot() = default;
		int m_iRoot = 1;
	};

	struct TracedLeaf : public TracedRoot, public MemoryTraced< TracedLeaf >
	{
		using MemoryTraced< TracedLeaf >::operator new;
		using MemoryTraced< TracedLeaf >::operator new[];
		using MemoryTraced< TracedLeaf >::operator delete;
		using MemoryTraced< TracedLeaf >::operator delete[];
		int m_iLeaf = 2;
	};

	static_assert( std::is_empty_v< MemoryTraced< Traced > > );
	static_assert( sizeof( TracedPod ) == sizeof( int ) );

	//! A shared library opened by exact path, closed on destruction.
	class Library
	{
	public:
		explicit Library( std::string const & p_name )
			: m_pHandle( dlopen( ( TrivetTest::BinaryFolder() + "/" + p_name ).c_str(), RTLD_NOW ) )
		{
			char const * l_error = m_pHandle ? nullptr : dlerror();
			m_strError = l_error ? l_error : "";
		}

		~Library()
		{
			if ( m_pHandle )
			{
				dlclose( m_pHandle );
			}
		}

		template< typename F > F Get( char const * p_name )const
		{
			return reinterpret_cast< F >( dlsym( m_pHandle, p_name ) );
		}

		void * m_pHandle;
		std::string m_strError;
	};
}

// The hook serves new and delete from the C heap: ASan reports any new/free or malloc/delete
// mismatch, so these deliberate pairings only pass when the hook really calls malloc and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
TEST( MemoryTraced, NewAndDeleteUseTheRunTimeHeap )
{
	Traced * l_single = new Traced;
	EXPECT_EQ( 1, g_iConstructed );
	EXPECT_EQ( 7, l_single->m_iValue );
	l_single->~Traced();
	std::free( l_single );

	void * l_block = std::malloc( sizeof( Traced ) );
	ASSERT_NE( nullptr, l_block );
	delete new( l_block ) Traced;
	EXPECT_EQ( 0, g_iConstructed );

	TracedPod * l_array = new TracedPod[5];
	l_array[4].m_iValue = 4;
	std::free( l_array );

	TracedPod * l_fromHeap = static_cast< TracedPod * >( std::malloc( 3 * sizeof( TracedPod ) ) );
	ASSERT_NE( nullptr, l_fromHeap );
	delete [] l_fromHeap;

	Traced * l_objects = new Traced[3];
	EXPECT_EQ( 3, g_iConstructed );
	delete [] l_objects;
	EXPECT_EQ( 0, g_iConstructed );
}
#pragma GCC diagnostic pop

TEST( MemoryTraced, StaticFunctionsAllocateAndAcceptNull )
{
	for ( std::size_t l_size : { std::size_t( 0 ), std::size_t( 1 ), std::size_t( 4096 ) } )
	{
		SCOPED_TRACE( l_size );
		void * l_single = MemoryTraced< Traced >::Alloc( l_size );
		void * l_array = MemoryTraced< Traced >::AllocArray( l_size );
		ASSERT_NE( nullptr, l_single );
		ASSERT_NE( nullptr, l_array );
		std::memset( l_single, 0xAB, l_size );
		std::memset( l_array, 0xCD, l_size );
		MemoryTraced< Traced >::Dealloc( l_single );
		std::free( l_array );
	}

	MemoryTraced< Traced >::Dealloc( nullptr );
	MemoryTraced< Traced >::DeallocArray( nullptr );
	Traced::operator delete( nullptr );
	Traced::operator delete[]( nullptr );
	Traced * l_null = nullptr;
	delete l_null;
}

TEST( MemoryTraced, HugeRequestThrowsBadAlloc )
{
	std::size_t const l_huge = SIZE_MAX / 2;
	EXPECT_THROW( MemoryTraced< Traced >::Alloc( l_huge ), std::bad_alloc );
	EXPECT_THROW( MemoryTraced< Traced >::AllocArray( l_huge ), std::bad_alloc );
	EXPECT_THROW( Traced::operator new( l_huge ), std::bad_alloc );
	EXPECT_THROW( Traced::operator new[]( l_huge ), std::bad_alloc );

	g_iConstructed = 0;
	EXPECT_THROW( delete new TracedHuge, std::bad_alloc );
	EXPECT_EQ( 0, g_iConstructed );
}

TEST( MemoryTraced, OverAlignedClassKeepsItsAlignment )
{
	TracedAligned * l_single = new TracedAligned;
	TracedAligned * l_array = new TracedAligned[3];
	EXPECT_EQ( 0u, reinterpret_cast< std::uintptr_t >( l_single ) % 64 );
	EXPECT_EQ( 0u, reinterpret_cast< std::uintptr_t >( l_array ) % 64 );
	delete l_single;
	delete [] l_array;
}

TEST( MemoryTraced, DerivedClassWithItsOwnHook )
{
	TracedRoot * l_object = new TracedLeaf;
	EXPECT_EQ( 2, static_cast< TracedLeaf * >( l_object )->m_iLeaf );
	delete l_object;

	TracedLeaf * l_array = new TracedLeaf[2];
	EXPECT_EQ( 1, l_array[1].m_iRoot );
	delete [] l_array;
}

// Each library compiles its own instance of the hook; objects cross between them.
TEST( MemoryTraced, ObjectsCrossSharedLibraries )
{
	Library l_a( "AllocHookA.so" );
	Library l_b( "AllocHookB.so" );
	ASSERT_NE( nullptr, l_a.m_pHandle ) << l_a.m_strError;
	ASSERT_NE( nullptr, l_b.m_pHandle ) << l_b.m_strError;

	auto l_aCreate = l_a.Get< AllocHookCreateFunction >( "AllocHookA_Create" );
	auto l_aCreateArray = l_a.Get< AllocHookCreateArrayFunction >( "AllocHookA_CreateArray" );
	auto l_aDestroy = l_a.Get< AllocHookDestroyFunction >( "AllocHookA_Destroy" );
	auto l_aAddress = l_a.Get< AllocHookAddressFunction >( "AllocHookA_HookAddress" );
	auto l_bCreate = l_b.Get< AllocHookCreateFunction >( "AllocHookB_Create" );
	auto l_bDestroy = l_b.Get< AllocHookDestroyFunction >( "AllocHookB_Destroy" );
	auto l_bDestroyArray = l_b.Get< AllocHookDestroyArrayFunction >( "AllocHookB_DestroyArray" );
	auto l_bAddress = l_b.Get< AllocHookAddressFunction >( "AllocHookB_HookAddress" );
	ASSERT_TRUE( l_aCreate && l_aCreateArray && l_aDestroy && l_aAddress );
	ASSERT_TRUE( l_bCreate && l_bDestroy && l_bDestroyArray && l_bAddress );

	// Two instances of the hook, not one merged by the dynamic linker.
	EXPECT_NE( l_aAddress(), l_bAddress() );
	EXPECT_NE( reinterpret_cast< void * >( &MemoryTraced< AllocHookThing >::Alloc ), l_aAddress() );

	AllocHookThing * l_fromA = l_aCreate( 11 );
	ASSERT_NE( nullptr, l_fromA );
	EXPECT_EQ( 11, l_fromA->m_iValue );
	l_bDestroy( l_fromA );

	AllocHookThing * l_fromB = l_bCreate( 22 );
	ASSERT_NE( nullptr, l_fromB );
	EXPECT_EQ( 22, l_fromB->m_iValue );
	l_aDestroy( l_fromB );

	AllocHookThing * l_array = l_aCreateArray( 4 );
	ASSERT_NE( nullptr, l_array );
	EXPECT_EQ( 3, l_array[3].m_iValue );
	l_bDestroyArray( l_array );

	// And with the test program's own instance.
	AllocHookThing * l_local = new AllocHookThing;
	l_local->m_iValue = 33;
	l_aDestroy( l_local );
	delete l_bCreate( 44 );
}
