/*
 * Exercises how ShaderManager gives programs up in two steps: a removed program moves from its
 * language's list to a to-delete list, and the pointer held there is dropped by Update or by the
 * manager's destructor. The stub programs add their name to one log shared by the whole process
 * when they are destroyed, so a test can read back when, and in what order, they went. The last
 * test runs adding, removing and Update on several threads at once.
 */
#include "Trivet3D/material/CgShaderProgram.h"
#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/HlslShaderProgram.h"
#include "Trivet3D/material/ShaderManager.h"

#include "plugins/RecordingBackend/RecordingLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Trivet3D;
using namespace TrivetTest;

namespace
{
	//! The names of the programs destroyed, in order.
	RecordingLog & Destroyed()
	{
		// Built on first use and kept until the process ends, so names logged by one test stay for
		// the next one unless they are taken.
		static RecordingLog s_log;
		return s_log;
	}

	//! What was destroyed since the last call.
	std::vector< std::string > TakeDestroyed()
	{
		// The copy has to come before Clear. They are two separate calls, so use this only while
		// no other thread is destroying programs.
		std::vector< std::string > l_arrayReturn = Destroyed().Calls();
		Destroyed().Clear();
		return l_arrayReturn;
	}

	//! A program that names itself when it is destroyed.
	template< class Base >
	class NamedProgram : public Base
	{
	public:
		explicit NamedProgram( std::string const & p_strName )
			: m_strName( p_strName )
		{
		}

		~NamedProgram()override
		{
			// The derived destructor's body runs before the members and Base are destroyed, so
			// m_strName is still valid here.
			Destroyed().Add( "~" + m_strName );
		}

		bool Link()override { return true; }
		void Begin()override {}
		void ApplyAllVariables()override {}
		void End()override {}

	private:
		std::string m_strName;
	};

	typedef NamedProgram< GlslShaderProgram > NamedGlsl;
	typedef NamedProgram< HlslShaderProgram > NamedHlsl;
	typedef NamedProgram< CgShaderProgram > NamedCg;
}

TEST( ShaderManager, RemovalMovesOneEntryAndUpdateReleases )
{
	TakeDestroyed();
	ShaderManager l_manager;
	std::shared_ptr< GlslShaderProgram > l_pProgram = std::make_shared< NamedGlsl >( "glsl" );
	std::weak_ptr< GlslShaderProgram > l_pWeak = l_pProgram;
	l_manager.AddGLSLProgram( l_pProgram );
	// The same pointer is added twice on purpose: the list keeps duplicates, so its size is 2.
	l_manager.AddGLSLProgram( l_pProgram );
	EXPECT_EQ( l_manager.GetGlslPrograms().size(), 2u );

	// One removal takes out one entry, not each match: the list goes from 2 to 1 and the to-delete
	// list from 0 to 1.
	EXPECT_TRUE( l_manager.RemoveGLSLProgram( l_pProgram ) );
	EXPECT_EQ( l_manager.GetGlslPrograms().size(), 1u );
	EXPECT_EQ( l_manager.GetToDeleteCount(), 1u );
	EXPECT_TRUE( l_manager.RemoveGLSLProgram( l_pProgram ) );
	// Two adds allow two removals; the third finds nothing and returns false.
	EXPECT_FALSE( l_manager.RemoveGLSLProgram( l_pProgram ) );
	EXPECT_TRUE( l_manager.GetGlslPrograms().empty() );

	// The caller lets go: the to-delete list keeps it until the render thread's Update.
	l_pProgram.reset();
	EXPECT_FALSE( l_pWeak.expired() );
	EXPECT_TRUE( TakeDestroyed().empty() );
	l_manager.Update();
	EXPECT_TRUE( l_pWeak.expired() );
	EXPECT_EQ( TakeDestroyed(), std::vector< std::string >{ "~glsl" } );
	EXPECT_EQ( l_manager.GetToDeleteCount(), 0u );

	// Nothing to release: nothing happens.
	l_manager.Update();
	EXPECT_TRUE( TakeDestroyed().empty() );

	// A program of another language is not found in this one's list.
	std::shared_ptr< HlslShaderProgram > l_pHlsl = std::make_shared< NamedHlsl >( "hlsl" );
	EXPECT_FALSE( l_manager.RemoveHLSLProgram( l_pHlsl ) );
}

TEST( ShaderManager, ClearShadersReleasesEveryLanguageInOrder )
{
	TakeDestroyed();
	{
		// The inner scope ends the manager before the final check, which makes its destructor's
		// release visible.
		ShaderManager l_manager;
		std::shared_ptr< CgShaderProgram > l_pCg = std::make_shared< NamedCg >( "cg" );
		std::shared_ptr< HlslShaderProgram > l_pHlsl = std::make_shared< NamedHlsl >( "hlsl" );
		std::shared_ptr< GlslShaderProgram > l_pGlsl1 = std::make_shared< NamedGlsl >( "glsl1" );
		std::shared_ptr< GlslShaderProgram > l_pGlsl2 = std::make_shared< NamedGlsl >( "glsl2" );
		l_manager.AddCgProgram( l_pCg );
		l_manager.AddHLSLProgram( l_pHlsl );
		l_manager.AddGLSLProgram( l_pGlsl1 );
		l_manager.AddGLSLProgram( l_pGlsl2 );
		l_pCg.reset();
		l_pHlsl.reset();
		l_pGlsl1.reset();

		l_manager.ClearShaders();
		EXPECT_TRUE( l_manager.GetGlslPrograms().empty() );
		EXPECT_TRUE( l_manager.GetHlslPrograms().empty() );
		EXPECT_TRUE( l_manager.GetCgPrograms().empty() );
		EXPECT_FALSE( l_manager.RemoveGLSLProgram( l_pGlsl2 ) );
		// Two GLSL, one HLSL and one Cg program wait: 4 entries, none destroyed yet.
		EXPECT_EQ( l_manager.GetToDeleteCount(), 4u );
		EXPECT_TRUE( TakeDestroyed().empty() );

		l_manager.Update();
		// glsl2 is still held here; the others go, GLSL first.
		EXPECT_EQ( TakeDestroyed(), ( std::vector< std::string >{ "~glsl1", "~hlsl", "~cg" } ) );
		// Puts glsl2 back on the to-delete list, this time with no Update to follow.
		l_manager.AddGLSLProgram( l_pGlsl2 );
		l_manager.RemoveGLSLProgram( l_pGlsl2 );
		l_pGlsl2.reset();
	}

	// The destructor releases what is still waiting.
	EXPECT_EQ( TakeDestroyed(), std::vector< std::string >{ "~glsl2" } );
}

TEST( ShaderManager, HostThreadsAndTheRenderThreadMayMeet )
{
	ShaderManager l_manager;
	std::atomic< bool > l_bStop{ false };
	std::thread l_render( [&]()
	{
		while ( !l_bStop )
		{
			l_manager.Update();
		}
	} );
	std::vector< std::thread > l_hosts;

	for ( int t = 0; t < 4; ++t )
	{
		l_hosts.emplace_back( [&l_manager]()
		{
			for ( int i = 0; i < 300; ++i )
			{
				std::shared_ptr< GlslShaderProgram > l_pProgram = std::make_shared< NamedGlsl >( "p" );
				std::shared_ptr< CgShaderProgram > l_pCg = std::make_shared< NamedCg >( "c" );
				l_manager.AddGLSLProgram( l_pProgram );
				l_manager.AddCgProgram( l_pCg );
				// Each thread removes a pointer that it alone added, so this must succeed however
				// the threads interleave.
				EXPECT_TRUE( l_manager.RemoveGLSLProgram( l_pProgram ) );
				EXPECT_TRUE( l_manager.RemoveCgProgram( l_pCg ) );
			}
		} );
	}

	for ( std::thread & l_host : l_hosts )
	{
		l_host.join();
	}

	// Stopped after the hosts have joined, so Update competes with them throughout. The call after
	// the join collects whatever was removed after the render loop's last pass.
	l_bStop = true;
	l_render.join();
	l_manager.Update();
	EXPECT_TRUE( l_manager.GetGlslPrograms().empty() );
	EXPECT_EQ( l_manager.GetToDeleteCount(), 0u );
	TakeDestroyed();
}
