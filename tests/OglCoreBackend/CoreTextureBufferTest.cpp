// The buffer entry points of OpenGL 1.5 and 2.0, straight from libGL.
#define GL_GLEXT_PROTOTYPES 1

#include "CoreEngine.h"

#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/TextureBufferObject.h"

#include <GL/glext.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
	// What the event on the frame loop observed, judged later by the test body. Each default is
	// the opposite of the expected value, so a step that never ran counts as a failure.
	struct TextureBufferFacts
	{
		bool m_bMade = false;
		GLint m_iSize = -1;
		bool m_bBufferAfterInit = false;
		bool m_bLockAtOffset = false;
		bool m_bFirstBytes = false;
		bool m_bBufferAfterCleanup = true;
		bool m_bSecondCleanupQuiet = false;
		bool m_bUnassigned = false;
		bool m_bNoLockWithoutBuffer = false;
	};
}

TEST( CoreTextureBuffer, PixelsGoIntoATextureBufferThatMapsAtTheOffsetAndIsDeletedOnce )
{
	TrivetTest::CoreEngine l_engine;
	ASSERT_TRUE( l_engine.IsLoaded() );
	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
	auto l_pFacts = std::make_shared< TextureBufferFacts >();
	auto l_pDone = std::make_shared< std::atomic< bool > >( false );
	Trivet3D::RenderWindow * l_pWindow = l_engine.GetWindow( 0 ).get();
	// The lambda only records facts: a fatal assertion inside it would leave the lambda and not
	// the test. It shares ownership of the facts and the flag, so they outlive an early return of
	// the test.
	l_engine.GetRoot().PostEvent( std::make_shared< TrivetTest::CallEvent >( Trivet3D::FrameEvent::ePostRender, [l_pWindow, l_pFacts, l_pDone]()
	{
		Trivet3D::Context * l_pContext = Trivet3D::RenderSystem::GetSingletonPtr()->GetContext( l_pWindow );
		l_pContext->SetCurrent();
		std::shared_ptr< Trivet3D::TextureBufferObject > l_pBuffer = Trivet3D::RenderSystem::CreateTextureBuffer();
		l_pFacts->m_bMade = bool( l_pBuffer );

		if ( l_pBuffer )
		{
			// Format 7 (four bytes a pixel), 16 pixels: 64 bytes.
			unsigned char l_bytes[64];

			for ( int i = 0; i < 64; ++i )
			{
				l_bytes[i] = static_cast< unsigned char >( i );
			}

			l_pBuffer->Initialise( Trivet::Resources::eA8R8G8B8, 16, l_bytes );
			uint32_t l_uiName = 0;
			// The name is tested only if the manager knows the buffer; glIsBuffer then confirms
			// that OpenGL has an object behind it.
			l_pFacts->m_bBufferAfterInit = Trivet3D::BufferManager::GetBufferId( static_cast< Trivet3D::Buffer3D< unsigned char > * >( l_pBuffer.get() ), l_uiName ) && glIsBuffer( l_uiName );
			glBindBuffer( GL_TEXTURE_BUFFER, l_uiName );
			glGetBufferParameteriv( GL_TEXTURE_BUFFER, GL_BUFFER_SIZE, &l_pFacts->m_iSize );
			unsigned char * l_pLocked = static_cast< unsigned char * >( l_pBuffer->Lock( 8, 4, 1 ) );
			void * l_pMapped = nullptr;
			// OpenGL reports where its mapping starts. The lock must lie 8 bytes after that, so
			// the whole buffer has to be mapped: a mapping of just the range would start at the
			// locked address itself.
			glGetBufferPointerv( GL_TEXTURE_BUFFER, GL_BUFFER_MAP_POINTER, &l_pMapped );
			l_pFacts->m_bLockAtOffset = l_pLocked && l_pMapped && l_pLocked == static_cast< unsigned char * >( l_pMapped ) + 8;
			// Byte n holds the value n, so offset 8 must show 8 first and 11 three bytes later.
			l_pFacts->m_bFirstBytes = l_pLocked && l_pLocked[0] == 8 && l_pLocked[3] == 11;
			l_pBuffer->Unlock();
			l_pBuffer->Cleanup();
			// The local copy of the name still allows this question after the buffer object has
			// given up its own.
			l_pFacts->m_bBufferAfterCleanup = glIsBuffer( l_uiName );
			l_pFacts->m_bUnassigned = !Trivet3D::BufferManager::GetBufferId( static_cast< Trivet3D::Buffer3D< unsigned char > * >( l_pBuffer.get() ), l_uiName );
			l_pBuffer->Cleanup();
			// glGetError returns an error kept since the last query, so this covers the earlier
			// calls in this context as well as the second Cleanup.
			l_pFacts->m_bSecondCleanupQuiet = glGetError() == GL_NO_ERROR;
			// Without a buffer a lock answers null, not null plus the offset.
			l_pFacts->m_bNoLockWithoutBuffer = l_pBuffer->Lock( 8, 4, 1 ) == nullptr;
			Trivet3D::BufferManager::DeleteBuffer( l_pBuffer );
		}

		l_pContext->EndCurrent();
		*l_pDone = true;
	} ) );
	ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
	ASSERT_TRUE( *l_pDone );
	ASSERT_TRUE( l_pFacts->m_bMade );
	EXPECT_TRUE( l_pFacts->m_bBufferAfterInit );
	EXPECT_EQ( 64, l_pFacts->m_iSize );
	EXPECT_TRUE( l_pFacts->m_bLockAtOffset );
	EXPECT_TRUE( l_pFacts->m_bFirstBytes );
	EXPECT_FALSE( l_pFacts->m_bBufferAfterCleanup );
	EXPECT_TRUE( l_pFacts->m_bUnassigned );
	EXPECT_TRUE( l_pFacts->m_bSecondCleanupQuiet );
	EXPECT_TRUE( l_pFacts->m_bNoLockWithoutBuffer );
}
