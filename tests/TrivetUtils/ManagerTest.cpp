/*
 * Checks a registry that maps names to shared pointers, together with the resources that rename
 * and release themselves through it. The fixture owns one manager; Make builds elements pointing
 * back to it but leaves registration to each test. Weak pointers and use counts reveal who still
 * holds an element, and the threaded tests compare the registry with atomic tallies once all
 * threads have joined. The loader tests at the end check the exceptions thrown by a loader that
 * supports neither import nor export.
 */
#include "trivetutils/Manager.h"
#include "trivetutils/Resource.h"
#include "trivetutils/ResourceLoader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using Trivet::String;
using Trivet::Resources::Resource;
using Trivet::Templates::Manager;

namespace TrivetTest
{
	// The id tells apart elements that share a name, since the registry itself looks only at
	// names.
	class Dummy : public Resource< Dummy >
	{
	public:
		Dummy( Manager< Dummy > * p_pManager, String const & p_strName, int p_iId = 0 )
			: Resource< Dummy >( p_pManager, p_strName )
			, m_iId( p_iId )
		{
		}

		// Copies go through the base class, so they take over its name, manager and shared use
		// count.
		Dummy( Dummy const & ) = default;
		Dummy & operator=( Dummy const & ) = default;

		int m_iId;
	};

	//! Exposes the registry's map to check its keys.
	class DummyManager : public Manager< Dummy >
	{
	public:
		std::vector< String > Keys()const
		{
			// The keys are copied out under the lock, so the caller can read the result while
			// other threads change the map.
			Trivet::MultiThreading::ScopedLock l_lock( m_mutex );
			std::vector< String > l_arrayReturn;

			for ( auto const & l_pair : m_mapElements )
			{
				l_arrayReturn.push_back( l_pair.first );
			}

			return l_arrayReturn;
		}

		//! Every entry is keyed by its element's current name.
		bool KeysMatchNames()const
		{
			Trivet::MultiThreading::ScopedLock l_lock( m_mutex );
			bool l_bReturn = true;

			for ( auto const & l_pair : m_mapElements )
			{
				// A rename has to change both the map's key and the name held by the element; a
				// half-done rename shows up here as a mismatch.
				l_bReturn &= l_pair.first == l_pair.second->GetName();
			}

			return l_bReturn;
		}
	};

	//! Spelled by hand, as a specialisation may do.
	class Spelled
	{
	};
}

// The specialisation has to be declared before anything instantiates the name for Spelled, hence
// its place ahead of the tests.
template<>
struct Trivet::Resources::ResourceClassName< TrivetTest::Spelled >
{
	static String Get()
	{
		// The text differs from the real namespace on purpose, so a name derived from the type
		// could not pass for it.
		return "class Engine::Spelled";
	}
};

namespace
{
	using TrivetTest::Dummy;
	using TrivetTest::DummyManager;
	typedef std::shared_ptr< Dummy > DummyPtr;

	class ManagerFixture : public ::testing::Test
	{
	protected:
		// The element holds a raw pointer to m_manager, which outlives it here because a test's
		// local pointers go before the fixture does.
		DummyPtr Make( String const & p_strName, int p_iId = 0 )
		{
			return std::make_shared< Dummy >( &m_manager, p_strName, p_iId );
		}

		DummyManager m_manager;
	};

	// TEST_F takes the suite's name from the fixture class, so these two aliases give two suites
	// on one fixture. Within this namespace they also hide the Manager and Resource templates
	// named at the top, which is why the classes using those templates come earlier.
	typedef ManagerFixture Manager;
	typedef ManagerFixture Resource;

	TEST_F( Manager, AddKeepsTheFirstOfTwoElementsWithOneName )
	{
		DummyPtr l_first = Make( "a", 1 );
		DummyPtr l_second = Make( "a", 2 );
		EXPECT_TRUE( m_manager.AddElement( l_first ) );
		EXPECT_FALSE( m_manager.AddElement( l_second ) );
		EXPECT_EQ( m_manager.GetElementByName( "a" ), l_first );
		EXPECT_EQ( m_manager.GetElement( "a" ), l_first );
		EXPECT_EQ( m_manager.GetElementCount(), 1u );
		// Lookup by element goes by its name alone: l_second was refused, yet counts as present
		// because l_first holds "a".
		EXPECT_TRUE( m_manager.HasElement( l_second ) );
	}

	TEST_F( Manager, UnknownNamesGiveEmptyPointers )
	{
		m_manager.AddElement( Make( "a" ) );

		// Names match exactly, so a different case or a trailing space is another name. Failed
		// lookups and removals must not create or drop an entry.
		for ( char const * l_szName : { "", "b", "A", "a " } )
		{
			SCOPED_TRACE( l_szName );
			EXPECT_FALSE( m_manager.HasElement( l_szName ) );
			EXPECT_FALSE( m_manager.HasElement( Make( l_szName ) ) );
			EXPECT_EQ( m_manager.GetElement( l_szName ), nullptr );
			EXPECT_EQ( m_manager.GetElementByName( l_szName ), nullptr );
			EXPECT_EQ( m_manager.RemoveElement( l_szName ), nullptr );
		}

		EXPECT_EQ( m_manager.GetElementCount(), 1u );
	}

	TEST_F( Manager, RemoveByNameReturnsTheElementOnce )
	{
		DummyPtr l_element = Make( "a" );
		m_manager.AddElement( l_element );
		EXPECT_EQ( m_manager.RemoveElement( "a" ), l_element );
		EXPECT_EQ( m_manager.RemoveElement( "a" ), nullptr );
		EXPECT_FALSE( m_manager.HasElement( "a" ) );
		// The registry has let go of its reference, and the pointers returned above were
		// temporaries, so only l_element is left.
		EXPECT_EQ( l_element.use_count(), 1 );
	}

	TEST_F( Manager, RemoveByElementRemovesWhateverHoldsItsName )
	{
		DummyPtr l_registered = Make( "a", 1 );
		m_manager.AddElement( l_registered );
		// The argument serves only as a source of the name. The pointer returned is the one that
		// was registered, not the one passed in.
		EXPECT_EQ( m_manager.RemoveElement( Make( "a", 2 ) ), l_registered );
		EXPECT_FALSE( m_manager.HasElement( "a" ) );
	}

	TEST_F( Manager, DestroyUnregistersAndKeepsTheCallersPointer )
	{
		DummyPtr l_element = Make( "a" );
		std::weak_ptr< Dummy > l_weak = l_element;
		m_manager.AddElement( l_element );
		m_manager.DestroyElement( l_element );
		ASSERT_NE( l_element, nullptr );
		EXPECT_FALSE( m_manager.HasElement( "a" ) );
		// With the registry's reference gone, this is the last one, so the weak pointer must
		// expire right after it.
		l_element.reset();
		EXPECT_TRUE( l_weak.expired() );
	}

	TEST_F( Manager, ClearDropsEveryReference )
	{
		// Clearing an empty registry is allowed.
		m_manager.Clear();
		EXPECT_EQ( m_manager.GetElementCount(), 0u );
		std::vector< std::weak_ptr< Dummy > > l_arrayWeak;

		for ( char const * l_szName : { "a", "b", "c" } )
		{
			// The local pointer ends with each round, leaving the registry as sole owner. The weak
			// pointers can therefore expire only if Clear releases the elements.
			DummyPtr l_element = Make( l_szName );
			l_arrayWeak.push_back( l_element );
			m_manager.AddElement( l_element );
		}

		m_manager.Clear();

		for ( size_t i = 0; i < l_arrayWeak.size(); ++i )
		{
			SCOPED_TRACE( i );
			EXPECT_TRUE( l_arrayWeak[i].expired() );
		}

		EXPECT_FALSE( m_manager.HasElement( "a" ) );
		EXPECT_TRUE( m_manager.AddElement( Make( "a" ) ) );
	}

	TEST_F( Manager, DestructionDropsEveryReference )
	{
		std::weak_ptr< Dummy > l_weak;
		{
			// Declared before the element's pointer, so destroyed after it: the last reference is
			// dropped by the manager's own destructor.
			DummyManager l_manager;
			DummyPtr l_element = std::make_shared< Dummy >( &l_manager, "a" );
			l_weak = l_element;
			l_manager.AddElement( l_element );
		}
		EXPECT_TRUE( l_weak.expired() );
	}

	TEST_F( Manager, KeysAreOrderedByTheirBytes )
	{
		for ( char const * l_szName : { "b", "\xC3\xA9", "a", "B", "ab" } )
		{
			m_manager.AddElement( Make( l_szName ) );
		}

		// Bytes compare as unsigned values: "B" (0x42) comes before "a" (0x61), and 0xC3 comes
		// last. Compared as signed char, 0xC3 would be negative and sort first.
		std::vector< String > l_arrayExpected{ "B", "a", "ab", "b", "\xC3\xA9" };
		EXPECT_EQ( m_manager.Keys(), l_arrayExpected );
	}

	TEST_F( Manager, ConcurrentAddsRegisterEachNameOnce )
	{
		int const l_iThreads = 4;
		int const l_iNames = 200;
		std::atomic< int > l_iContestedWins{ 0 };
		std::vector< std::thread > l_arrayThreads;

		for ( int t = 0; t < l_iThreads; ++t )
		{
			// t is captured by value because the loop goes on changing it while the threads run.
			l_arrayThreads.emplace_back( [&, t]()
			{
				for ( int i = 0; i < l_iNames; ++i )
				{
					m_manager.AddElement( Make( String( "own_" ) << t << "_" << i ) );

					if ( m_manager.AddElement( Make( String( "shared_" ) << i, t ) ) )
					{
						++l_iContestedWins;
					}

					// Reading from the far end of the range mixes lookups with other threads'
					// insertions. The result is ignored, since the name may not be registered yet.
					m_manager.GetElement( String( "shared_" ) << ( l_iNames - 1 - i ) );
				}
			} );
		}

		for ( auto & l_thread : l_arrayThreads )
		{
			l_thread.join();
		}

		EXPECT_EQ( l_iContestedWins.load(), l_iNames );
		// Each thread adds 200 names of its own and the 200 shared names are registered once each:
		// 4 * 200 + 200 = 1000.
		EXPECT_EQ( m_manager.GetElementCount(), size_t( l_iThreads * l_iNames + l_iNames ) );
		EXPECT_TRUE( m_manager.KeysMatchNames() );
	}

	TEST_F( Resource, SetNameToATakenNameChangesNothing )
	{
		DummyPtr l_a = Make( "a" );
		DummyPtr l_b = Make( "b" );
		m_manager.AddElement( l_a );
		m_manager.AddElement( l_b );
		// A refused rename must leave both the resource's name and the two map entries as they
		// were.
		EXPECT_FALSE( l_a->SetName( "b" ) );
		EXPECT_EQ( l_a->GetName(), "a" );
		EXPECT_EQ( m_manager.GetElementByName( "a" ), l_a );
		EXPECT_EQ( m_manager.GetElementByName( "b" ), l_b );
	}

	TEST_F( Resource, SetNameMovesTheRegisteredEntry )
	{
		DummyPtr l_a = Make( "a" );
		m_manager.AddElement( l_a );
		EXPECT_TRUE( l_a->SetName( "z" ) );
		EXPECT_EQ( l_a->GetName(), "z" );
		EXPECT_FALSE( m_manager.HasElement( "a" ) );
		EXPECT_EQ( m_manager.GetElementByName( "z" ), l_a );
		// Renaming to the present name succeeds: the resource's own entry does not count as a
		// clash.
		EXPECT_TRUE( l_a->SetName( "z" ) );
		EXPECT_EQ( m_manager.GetElementCount(), 1u );
	}

	TEST_F( Resource, SetNameOfAnUnregisteredResourceOnlyRenamesIt )
	{
		DummyPtr l_registered = Make( "a", 1 );
		DummyPtr l_fresh = Make( "a", 2 );
		m_manager.AddElement( l_registered );
		// The entry "a" belongs to another element, so the rename must check who is registered and
		// not just move whatever has the old name.
		EXPECT_TRUE( l_fresh->SetName( "b" ) );
		EXPECT_EQ( l_fresh->GetName(), "b" );
		EXPECT_EQ( m_manager.GetElementByName( "a" ), l_registered );
		EXPECT_FALSE( m_manager.HasElement( "b" ) );
		EXPECT_TRUE( m_manager.AddElement( l_fresh ) );

		// Without a manager there is no registry to consult, and the name simply changes.
		Dummy l_orphan( nullptr, "x" );
		EXPECT_TRUE( l_orphan.SetName( "y" ) );
		EXPECT_EQ( l_orphan.GetName(), "y" );
	}

	TEST_F( Resource, CopiesShareTheUseCount )
	{
		DummyPtr l_a = Make( "a" );
		EXPECT_EQ( l_a->GetRefCount(), 1 );
		Dummy l_copy( *l_a );
		// The copy alone leaves the count at 1. It is the Ref call, made through the copy, that
		// raises the shared count to 2.
		l_copy.Ref();
		EXPECT_EQ( l_a->GetRefCount(), 2 );
		EXPECT_EQ( l_copy.GetName(), "a" );
		EXPECT_EQ( l_copy.GetManager(), &m_manager );

		Dummy l_assigned( nullptr, "other" );
		// Assignment leaves the previous count behind and joins that of l_a, so the next Ref
		// brings it to 3.
		l_assigned = *l_a;
		l_assigned.Ref();
		EXPECT_EQ( l_a->GetRefCount(), 3 );
		EXPECT_EQ( l_assigned.GetName(), "a" );
	}

	TEST_F( Resource, ReleaseToZeroLeavesTheRegistry )
	{
		DummyPtr l_a = Make( "a" );
		m_manager.AddElement( l_a );
		l_a->Ref();
		l_a->Release();
		EXPECT_TRUE( m_manager.HasElement( "a" ) );
		// The count goes 1, 2, 1, 0 over the test, and only the step to 0 unregisters. l_a still
		// owns the object, so it can be read afterwards.
		l_a->Release();
		EXPECT_EQ( l_a->GetRefCount(), 0 );
		EXPECT_FALSE( m_manager.HasElement( "a" ) );
	}

	TEST_F( Resource, ReleaseOfACopyRemovesTheRegisteredOriginal )
	{
		DummyPtr l_a = Make( "a" );
		m_manager.AddElement( l_a );
		Dummy l_copy( *l_a );
		// The copy shares the count of l_a and takes it from 1 to 0, so the entry goes although
		// the registered object is a different one.
		l_copy.Release();
		EXPECT_FALSE( m_manager.HasElement( "a" ) );
	}

	TEST_F( Resource, ReleaseLeavesAnotherElementOfTheSameName )
	{
		DummyPtr l_registered = Make( "a", 1 );
		DummyPtr l_stranger = Make( "a", 2 );
		m_manager.AddElement( l_registered );
		// Here the count also reaches 0, but it is not the one the registered element uses.
		// Removal must therefore tell copies from mere namesakes; comparing names is not enough.
		l_stranger->Release();
		EXPECT_EQ( m_manager.GetElementByName( "a" ), l_registered );
	}

	TEST_F( Resource, ReleaseMayDestroyTheResourceItself )
	{
		Dummy * l_pRaw = nullptr;
		std::weak_ptr< Dummy > l_weak;
		{
			DummyPtr l_a = Make( "a" );
			l_pRaw = l_a.get();
			l_weak = l_a;
			m_manager.AddElement( l_a );
		}
		// The registry holds the last reference, so the object dies inside its own member
		// function. Release must not touch a member once the entry has been removed.
		l_pRaw->Release();
		EXPECT_TRUE( l_weak.expired() );
	}

	// Renames racing for one name: exactly one wins and no resource drops out of the registry.
	TEST_F( Resource, ConcurrentRenamesKeepEveryResourceRegistered )
	{
		int const l_iThreads = 4;
		int const l_iRounds = 100;
		std::vector< DummyPtr > l_arrayResources;

		for ( int t = 0; t < l_iThreads; ++t )
		{
			l_arrayResources.push_back( Make( String( "r" ) << t, t ) );
			m_manager.AddElement( l_arrayResources.back() );
		}

		std::atomic< int > l_iWins{ 0 };
		std::vector< std::thread > l_arrayThreads;

		for ( int t = 0; t < l_iThreads; ++t )
		{
			l_arrayThreads.emplace_back( [&, t]()
			{
				DummyPtr l_mine = l_arrayResources[t];

				for ( int i = 0; i < l_iRounds; ++i )
				{
					String l_strTarget = String( "target_" ) << i;

					if ( l_mine->SetName( l_strTarget ) )
					{
						++l_iWins;
					}

					l_mine->GetName();
				}
			} );
		}

		for ( auto & l_thread : l_arrayThreads )
		{
			l_thread.join();
		}

		// The first thread to try a target finds it free, so each of the 100 targets is won at
		// least once. When the winner moves on, a slower thread may take the same name again, so
		// the total can be higher.
		EXPECT_GE( l_iWins.load(), l_iRounds );
		EXPECT_EQ( m_manager.GetElementCount(), size_t( l_iThreads ) );
		EXPECT_TRUE( m_manager.KeysMatchNames() );

		for ( auto const & l_resource : l_arrayResources )
		{
			SCOPED_TRACE( l_resource->m_iId );
			EXPECT_EQ( m_manager.GetElementByName( l_resource->GetName() ), l_resource );
		}
	}

	// Adds, removals, renames and use counts from four threads at once: the registry holds exactly the
	// elements added and not removed, each under its own name, and a shared use count loses no update.
	TEST_F( Resource, ConcurrentAddsRemovalsRenamesAndUses )
	{
		int const l_iThreads = 4;
		int const l_iRounds = 300;
		DummyPtr l_common = Make( "common" );
		m_manager.AddElement( l_common );
		// Starts at 1 for "common", which is registered before the threads start.
		std::atomic< int > l_iRegistered{ 1 };
		std::vector< std::thread > l_arrayThreads;

		for ( int t = 0; t < l_iThreads; ++t )
		{
			l_arrayThreads.emplace_back( [&, t]()
			{
				for ( int i = 0; i < l_iRounds; ++i )
				{
					DummyPtr l_mine = Make( String( "t" ) << t << "_" << i, t );

					if ( m_manager.AddElement( l_mine ) )
					{
						++l_iRegistered;
					}

					l_common->Ref();
					// Only eight names are shared by all threads, so many renames meet a taken
					// name and fail. The element then keeps its unique name and stays registered.
					l_mine->SetName( String( "shared_" ) << ( i % 8 ) );

					// The pointer returned is not empty only for the caller that took the entry
					// out, so one removal is counted once even when threads race for it.
					if ( m_manager.RemoveElement( String( "shared_" ) << ( ( i + 3 ) % 8 ) ) )
					{
						--l_iRegistered;
					}

					m_manager.GetElement( l_mine->GetName() );
					// Each Ref is paired with this Release, on top of the initial count of 1. The
					// count cannot reach 0 in between, so "common" stays registered throughout.
					l_common->Release();
				}
			} );
		}

		for ( auto & l_thread : l_arrayThreads )
		{
			l_thread.join();
		}

		EXPECT_EQ( m_manager.GetElementCount(), size_t( l_iRegistered.load() ) );
		EXPECT_TRUE( m_manager.KeysMatchNames() );
		EXPECT_EQ( l_common->GetRefCount(), 1 );
		EXPECT_EQ( m_manager.GetElementByName( "common" ), l_common );
	}

	TEST( ResourceLoader, LoadAndSaveAlwaysRefuse )
	{
		Trivet::Resources::ResourceLoader< Dummy > l_loader;
		DummyManager l_manager;
		DummyPtr l_element = std::make_shared< Dummy >( &l_manager, "a" );

		for ( char const * l_szPath : { "", "a.tmsh", "/tmp/none/x" } )
		{
			SCOPED_TRACE( l_szPath );

			try
			{
				// A try block is used in place of EXPECT_THROW because the contents of the
				// exception are checked as well.
				l_loader.LoadFromFile( &l_manager, l_szPath );
				ADD_FAILURE() << "LoadFromFile did not throw";
			}
			catch ( Trivet::Resources::ResourceLoadingError const & p_exc )
			{
				// The accented letter is written as its two UTF-8 bytes, so the expected text does
				// not depend on the source file's encoding.
				EXPECT_EQ( p_exc.GetDescription(), "Le loader enregistr\xC3\xA9 pour ce format ne prend pas en charge l'importation" );
				// The class name is expected with its "class " prefix and full namespace on every
				// platform.
				EXPECT_EQ( p_exc.GetFunction(), "Trivet::Resources::ResourceLoader<class TrivetTest::Dummy>::LoadFromFile" );
				EXPECT_EQ( p_exc.GetFilename(), "ResourceLoader.h" );
			}

			try
			{
				l_loader.SaveToFile( l_szPath, l_element );
				ADD_FAILURE() << "SaveToFile did not throw";
			}
			catch ( Trivet::Resources::ResourceLoadingError const & p_exc )
			{
				EXPECT_EQ( p_exc.GetDescription(), "Le loader enregistr\xC3\xA9 pour ce format ne prend pas en charge l'exportation" );
				EXPECT_EQ( p_exc.GetFunction(), "Trivet::Resources::ResourceLoader<class TrivetTest::Dummy>::SaveToFile" );
			}
		}

		// Null arguments must lead to the same refusal.
		EXPECT_THROW( l_loader.LoadFromFile( nullptr, "a" ), Trivet::Resources::ResourceLoadingError );
		EXPECT_THROW( l_loader.SaveToFile( "a", nullptr ), Trivet::Resources::ResourceLoadingError );
	}

	TEST( ResourceLoader, ClassNameMayBeSpelledBySpecialisation )
	{
		Trivet::Resources::ResourceLoader< TrivetTest::Spelled > l_loader;

		try
		{
			l_loader.LoadFromFile( nullptr, "a" );
			ADD_FAILURE() << "LoadFromFile did not throw";
		}
		catch ( Trivet::Resources::ResourceLoadingError const & p_exc )
		{
			EXPECT_EQ( p_exc.GetFunction(), "Trivet::Resources::ResourceLoader<class Engine::Spelled>::LoadFromFile" );
		}
	}
}
