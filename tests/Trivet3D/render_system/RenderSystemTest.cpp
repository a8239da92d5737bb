#include "support/RecordingBackend.h"

#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/render_system/Context.h"
#include "Trivet3D/render_system/LightRenderer.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/render_system/TextureRenderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>

using Trivet3D::RenderSystem;

namespace
{
	class TestContext : public Trivet3D::Context
	{
	public:
		TestContext()
			: Context( nullptr )
		{
		}

		void SetCurrent()override {}
		void EndCurrent()override {}
		void SwapBuffers()override {}
	};

	typedef std::vector< std::string > Calls;
}

TEST( RenderSystem, WithoutOneEveryHelperGivesAnEmptyPointer )
{
	ASSERT_EQ( nullptr, RenderSystem::GetSingletonPtr() );

	EXPECT_EQ( nullptr, RenderSystem::CreateIndexBuffer() );
	EXPECT_EQ( nullptr, RenderSystem::CreateVertexBuffer( nullptr, 0 ) );
	EXPECT_EQ( nullptr, RenderSystem::CreateTextureBuffer() );
	EXPECT_EQ( nullptr, RenderSystem::CreateVertexShader< Trivet3D::GlslShaderObject >() );
	EXPECT_EQ( nullptr, RenderSystem::CreateFragmentShader< Trivet3D::HlslShaderObject >() );
	EXPECT_EQ( nullptr, RenderSystem::CreateGeometryShader< Trivet3D::CgShaderObject >() );
	EXPECT_EQ( nullptr, RenderSystem::CreateGlslShaderProgram( "", "", "" ) );
	EXPECT_EQ( nullptr, RenderSystem::CreateHlslShaderProgram( "", "", "" ) );
	EXPECT_EQ( nullptr, RenderSystem::CreateCgShaderProgram( "", "", "" ) );
}

TEST( RenderSystem, HelpersReachTheBackEndsFactories )
{
	TrivetTest::RecordingRoot l_recording;

	RenderSystem::CreateIndexBuffer();
	RenderSystem::CreateVertexBuffer( nullptr, 4 );
	RenderSystem::CreateTextureBuffer();
	RenderSystem::CreateVertexShader< Trivet3D::GlslShaderObject >();
	RenderSystem::CreateFragmentShader< Trivet3D::GlslShaderObject >();
	RenderSystem::CreateGeometryShader< Trivet3D::GlslShaderObject >();
	RenderSystem::CreateVertexShader< Trivet3D::HlslShaderObject >();
	RenderSystem::CreateFragmentShader< Trivet3D::CgShaderObject >();
	// A back-end without the language gives no program, and nothing is registered.
	EXPECT_EQ( nullptr, RenderSystem::CreateGlslShaderProgram( "a.vert", "a.frag", "" ) );
	EXPECT_EQ( nullptr, RenderSystem::CreateHlslShaderProgram( "", "", "" ) );
	EXPECT_EQ( nullptr, RenderSystem::CreateCgShaderProgram( "", "", "" ) );

	EXPECT_EQ( ( Calls{ "Create IndexBuffer", "Create VertexBuffer 4", "Create TextureBufferObject", "Create GlslVertexShader", "Create GlslFragmentShader",
		"Create GlslGeometryShader", "Create HlslVertexShader", "Create CgFragmentShader", "Create GlslShaderProgram", "Create HlslShaderProgram",
		"Create CgShaderProgram" } ), l_recording.Log().Calls() );
}

TEST( RenderSystem, AFactoryThatThrowsLeavesTheLockFreeAndTheListsUnchanged )
{
	TrivetTest::RecordingRoot l_recording;
	l_recording.Log().ThrowOnNext( "Create LightRenderer" );

	EXPECT_THROW( RenderSystem::CreateRenderer< Trivet3D::LightRenderer >(), std::runtime_error );
	EXPECT_TRUE( l_recording.GetRenderSystem().GetRenderers< Trivet3D::LightRenderer >().empty() );

	// Another thread can create at once: the creation lock was released.
	std::future< std::shared_ptr< Trivet3D::LightRenderer > > l_created = std::async( std::launch::async, []()
	{
		return RenderSystem::CreateRenderer< Trivet3D::LightRenderer >();
	} );
	ASSERT_EQ( std::future_status::ready, l_created.wait_for( std::chrono::seconds( 20 ) ) );
	std::shared_ptr< Trivet3D::LightRenderer > l_pLight = l_created.get();
	ASSERT_NE( nullptr, l_pLight );
	EXPECT_EQ( ( std::vector< std::shared_ptr< Trivet3D::LightRenderer > >{ l_pLight } ), l_recording.GetRenderSystem().GetRenderers< Trivet3D::LightRenderer >() );
}

TEST( RenderSystem, QueuedTextureRenderersAreCleanedOncePerQueuing )
{
	TrivetTest::RecordingRoot l_recording;
	RenderSystem & l_renderSystem = l_recording.GetRenderSystem();
	std::shared_ptr< Trivet3D::TextureRenderer > l_pFirst = RenderSystem::CreateRenderer< Trivet3D::TextureRenderer >();
	std::shared_ptr< Trivet3D::TextureRenderer > l_pSecond = RenderSystem::CreateRenderer< Trivet3D::TextureRenderer >();
	std::shared_ptr< Trivet3D::LightRenderer > l_pLight = RenderSystem::CreateRenderer< Trivet3D::LightRenderer >();

	// An empty queue cleans nothing.
	l_recording.Log().Clear();
	l_renderSystem.CleanupRenderersToCleanup();
	EXPECT_TRUE( l_recording.Log().Calls().empty() );

	l_renderSystem.CleanupRenderers();
	l_renderSystem.CleanupRenderers();
	EXPECT_EQ( 4u, l_renderSystem.GetRenderersToCleanupCount() );

	// A queued renderer lives until it has been cleaned.
	l_pFirst.reset();
	l_renderSystem.CleanupRenderersToCleanup();
	EXPECT_EQ( 0u, l_renderSystem.GetRenderersToCleanupCount() );
	EXPECT_EQ( ( Calls{ "TextureRenderer::Cleanup", "TextureRenderer::Cleanup", "TextureRenderer::Cleanup", "TextureRenderer::Cleanup", "TextureRenderer::~TextureRenderer" } ), l_recording.Log().Calls() );

	l_recording.Log().Clear();
	l_renderSystem.CleanupRenderersToCleanup();
	EXPECT_TRUE( l_recording.Log().Calls().empty() );
}

TEST( RenderSystem, KeepsTheLastContextOfEachWindow )
{
	TrivetTest::RecordingRoot l_recording;
	RenderSystem & l_renderSystem = l_recording.GetRenderSystem();
	TestContext l_first;
	TestContext l_second;
	Trivet3D::RenderWindow * l_pWindow = reinterpret_cast< Trivet3D::RenderWindow * >( &l_first );
	Trivet3D::RenderWindow * l_pOther = reinterpret_cast< Trivet3D::RenderWindow * >( &l_second );

	EXPECT_EQ( nullptr, l_renderSystem.GetMainContext() );
	EXPECT_EQ( nullptr, l_renderSystem.GetCurrentContext() );
	EXPECT_EQ( nullptr, l_renderSystem.GetContext( l_pWindow ) );

	l_renderSystem.AddContext( &l_first, l_pWindow );
	l_renderSystem.AddContext( &l_second, l_pWindow );
	l_renderSystem.SetMainContext( &l_first );

	EXPECT_EQ( &l_second, l_renderSystem.GetContext( l_pWindow ) );
	EXPECT_EQ( nullptr, l_renderSystem.GetContext( l_pOther ) );
	EXPECT_EQ( &l_first, l_renderSystem.GetMainContext() );
}

TEST( RenderSystem, DestroyingAnOlderRenderSystemKeepsThePublishedOne )
{
	TrivetTest::RecordingRoot l_recording;
	RenderSystem * l_pOlder = RenderSystem::GetSingletonPtr();
	Trivet3D::RendererDriverPtr l_pDriver = l_recording.GetRoot().GetRendererServer().GetRenderer( Trivet3D::RendererDriver::eOpenGl3 );
	ASSERT_NE( nullptr, l_pOlder );

	l_pDriver->CreateRenderSystem( l_recording.GetRoot().GetSceneManager() );
	RenderSystem * l_pNewer = RenderSystem::GetSingletonPtr();
	EXPECT_NE( l_pOlder, l_pNewer );

	delete l_pOlder;
	EXPECT_EQ( l_pNewer, RenderSystem::GetSingletonPtr() );
	// The root deletes the published one.
	l_recording.Reset();
	EXPECT_EQ( nullptr, RenderSystem::GetSingletonPtr() );
}
