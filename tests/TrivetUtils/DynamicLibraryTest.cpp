/*
 * Loads a small probe library through DynamicLibrary and checks symbol lookup, error texts and
 * unloading. Successful lookups are proved by calling the function found, failed ones by a null
 * pointer and, in some tests, by the text of LastError. The last test asks the system loader
 * itself through IsLoaded, and it needs the probe to be unloaded when it starts, so no other test
 * may leave it open.
 */
#include "trivetutils/DynamicLibrary.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using Trivet::String;
using Trivet::Utils::DynamicLibrary;

namespace
{
	// Must match the signatures inside the probe library: the cast from an untyped pointer is
	// checked by neither compiler nor loader.
	typedef int ( * AddFunction )( int, int );
	typedef char const * ( * NameFunction )();

	std::string ProbePath()
	{
		// The slash in the path makes dlopen take it as a file and not search the library folders.
		return TrivetTest::BinaryFolder() + "/DynLibProbe.so";
	}

	//! Whether the process still has the library loaded, without loading it.
	bool IsLoaded( std::string const & p_path )
	{
		void * l_pHandle = dlopen( p_path.c_str(), RTLD_NOW | RTLD_NOLOAD );

		if ( l_pHandle )
		{
			// RTLD_NOLOAD still adds a reference when the library is present. Without this dlclose
			// the question itself would keep the library loaded, and later checks for unloading
			// would fail.
			dlclose( l_pHandle );
		}

		return l_pHandle != nullptr;
	}

	TEST( DynamicLibrary, FindsTheExportedFunctions )
	{
		DynamicLibrary l_library;
		ASSERT_TRUE( l_library.Open( String( ProbePath() ) ) ) << l_library.LastError();
		EXPECT_TRUE( l_library.IsOpen() );

		AddFunction l_pfnAdd = reinterpret_cast< AddFunction >( l_library.GetFunction( "DynLibProbeAdd" ) );
		ASSERT_NE( l_pfnAdd, nullptr );
		EXPECT_EQ( l_pfnAdd( 2, 40 ), 42 );

		NameFunction l_pfnName = nullptr;
		ASSERT_TRUE( l_library.GetFunction( "DynLibProbeName", l_pfnName ) );
		EXPECT_STREQ( l_pfnName(), "DynLibProbe" );
	}

	TEST( DynamicLibrary, AMissingFunctionIsNull )
	{
		DynamicLibrary l_library;
		ASSERT_TRUE( l_library.Open( ProbePath().c_str() ) ) << l_library.LastError();

		for ( char const * l_szName : { "DynLibProbeMissing", "dynlibprobeadd", "" } )
		{
			SCOPED_TRACE( l_szName );
			EXPECT_EQ( l_library.GetFunction( l_szName ), nullptr );
			EXPECT_NE( l_library.LastError().find( String( "undefined symbol: " ) + l_szName ), String::npos ) << l_library.LastError();
			// Starts from a non-null value, so the null check below proves that the failed lookup
			// overwrote it.
			AddFunction l_pfnAdd = reinterpret_cast< AddFunction >( 1 );
			EXPECT_FALSE( l_library.GetFunction( l_szName, l_pfnAdd ) );
			EXPECT_EQ( l_pfnAdd, nullptr );
		}

		EXPECT_TRUE( l_library.IsOpen() );
	}

	TEST( DynamicLibrary, NoFunctionWithoutAnOpenLibrary )
	{
		DynamicLibrary l_library;
		EXPECT_EQ( l_library.GetFunction( "DynLibProbeAdd" ), nullptr );
		// The process itself has malloc, so a lookup that fell through to the whole process would
		// find it. Null shows that it does not.
		EXPECT_EQ( l_library.GetFunction( "malloc" ), nullptr );

		ASSERT_TRUE( l_library.Open( ProbePath() ) ) << l_library.LastError();
		l_library.Close();
		EXPECT_FALSE( l_library.IsOpen() );
		EXPECT_EQ( l_library.GetFunction( "DynLibProbeAdd" ), nullptr );
		// A second Close in a row must do no harm.
		l_library.Close();
	}

	TEST( DynamicLibrary, AFileThatCannotBeLoadedGivesFalseAndTheLoaderText )
	{
		TrivetTest::TempFolder l_folder;
		std::string l_notLibrary = l_folder.Write( "NotALibrary.so", "plain text, not a shared object\n" );
		// Keeps the first 64 bytes of the real probe, so the file begins like a library but lacks
		// the rest.
		std::string l_truncated = l_folder.Write( "Truncated.so", TrivetTest::TempFolder::ReadAll( ProbePath() ).substr( 0, 64 ) );
		std::string l_missing = l_folder.File( "Missing.so" );

		for ( std::string const & l_path : { l_missing, l_notLibrary, l_truncated } )
		{
			SCOPED_TRACE( l_path );
			DynamicLibrary l_library;
			EXPECT_FALSE( l_library.Open( l_path ) );
			EXPECT_FALSE( l_library.IsOpen() );
			EXPECT_NE( l_library.LastError().find( l_path ), String::npos ) << l_library.LastError();
			EXPECT_EQ( l_library.GetFunction( "DynLibProbeAdd" ), nullptr );
		}
	}

	TEST( DynamicLibrary, AnEmptyPathIsRefused )
	{
		DynamicLibrary l_library;
		EXPECT_FALSE( l_library.Open( "" ) );
		EXPECT_FALSE( l_library.Open( static_cast< char const * >( nullptr ) ) );
		EXPECT_FALSE( l_library.LastError().empty() );
		// dlopen takes a null path to mean the main program, through which malloc could be found.
		// Null here shows that no such handle was kept.
		EXPECT_EQ( l_library.GetFunction( "malloc" ), nullptr );
	}

	// Every way out of a library unloads it: Close, a new Open (even a failing one) and destruction.
	TEST( DynamicLibrary, ReleasesTheLibraryItHeld )
	{
		std::string const l_path = ProbePath();
		ASSERT_FALSE( IsLoaded( l_path ) );
		{
			DynamicLibrary l_library;
			ASSERT_TRUE( l_library.Open( l_path ) ) << l_library.LastError();
			EXPECT_TRUE( IsLoaded( l_path ) );
			l_library.Close();
			EXPECT_FALSE( IsLoaded( l_path ) );

			ASSERT_TRUE( l_library.Open( l_path ) );
			// The old library is released although the new one cannot be opened, so a failed Open
			// leaves nothing loaded.
			EXPECT_FALSE( l_library.Open( l_path + ".missing" ) );
			EXPECT_FALSE( IsLoaded( l_path ) );

			ASSERT_TRUE( l_library.Open( l_path ) );
			// Opening the same path again must not leave an extra reference behind. If it did, the
			// library would still be loaded after the scope ends.
			ASSERT_TRUE( l_library.Open( l_path ) );
			EXPECT_TRUE( IsLoaded( l_path ) );
			EXPECT_NE( l_library.GetFunction( "DynLibProbeAdd" ), nullptr );
		}
		EXPECT_FALSE( IsLoaded( l_path ) );
	}
}
