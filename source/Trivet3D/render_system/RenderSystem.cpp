/*
 * Implements the part of the drawing back-end that does not depend on a graphics API. Static
 * creation helpers look up the published render system, call one of its virtual factories and
 * return the result, or an empty pointer when none is published. New renderers are also entered as
 * weak references in a list for their kind, and new shader programs are passed on to the shader
 * manager. Creation of renderers, shader objects and programs runs under one process-wide mutex,
 * while buffer creation does not take it. The remaining methods drive the Pipeline matrix stacks
 * in push and pop pairs, so calls such as BeginOverlaysRendering and EndOverlaysRendering must
 * match.
 */
#include "Trivet3D/render_system/RenderSystem.h"

#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/ShaderManager.h"
#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/CameraRenderer.h"
#include "Trivet3D/render_system/LightRenderer.h"
#include "Trivet3D/render_system/OverlayRenderer.h"
#include "Trivet3D/render_system/PassRenderer.h"
#include "Trivet3D/render_system/Pipeline.h"
#include "Trivet3D/render_system/SubmeshRenderer.h"
#include "Trivet3D/render_system/TextureEnvironmentRenderer.h"
#include "Trivet3D/render_system/TextureRenderer.h"
#include "Trivet3D/render_system/VertexAttribsBuffer.h"
#include "Trivet3D/render_system/WindowRenderer.h"
#include "Trivet3D/scene/SceneManager.h"

#include "trivetutils/ScopedLock.h"

#include <algorithm>

using namespace Trivet;
using namespace Trivet::MultiThreading;

namespace Trivet3D
{
	namespace
	{
		//! Appends the renderer; expired entries are dropped whenever the list would grow its storage,
		//! so the list stays proportional to the living renderers.
		template< class R >
		void AppendRenderer( RenderSystem::RendererList< R > & p_list, std::shared_ptr< R > const & p_pRenderer )
		{
			// Equal size and capacity means the next push_back would reallocate. An empty list
			// with no storage also passes this test, and the erase below then does nothing.
			if ( p_list.size() == p_list.capacity() )
			{
				// remove_if keeps the survivors in their relative order, which GetRenderers relies
				// on to report creation order. With capacity 4 and three of four entries expired,
				// one entry remains and the push makes two without reallocating; with none
				// expired, the push grows the storage.
				p_list.erase( std::remove_if( p_list.begin(), p_list.end(), []( std::weak_ptr< R > const & p_pEntry )
				{
					return p_pEntry.expired();
				} ), p_list.end() );
			}

			p_list.push_back( p_pRenderer );
		}

		//! The shader manager of the scene manager's material manager, or null.
		ShaderManager * ShaderManagerOf( SceneManager * p_pSceneManager )
		{
			// Either link of the chain may be null, for instance when the render system was built
			// without a scene manager, so each is tested before it is followed.
			MaterialManager * l_pMaterialManager = p_pSceneManager ? p_pSceneManager->GetMaterialManager() : nullptr;
			return l_pMaterialManager ? l_pMaterialManager->GetShaderManager() : nullptr;
		}
	}

	// Atomic because creation helpers may read it on one thread while another constructs or
	// destroys a render system. It starts null, which makes the helpers return empty pointers.
	std::atomic< RenderSystem * > RenderSystem::sm_singleton{ nullptr };
	// Static, so it protects the lists of every instance. Being recursive, it lets a factory
	// already running under the lock call another creation helper on the same thread.
	RecursiveMutex RenderSystem::m_mutex;
	std::atomic< bool > RenderSystem::sm_useMultiTexturing{ false };
	std::atomic< bool > RenderSystem::sm_initialised{ false };
	std::atomic< bool > RenderSystem::sm_useShaders{ false };
	std::atomic< bool > RenderSystem::sm_forceShaders{ false };
	std::atomic< bool > RenderSystem::sm_useGeometryShaders{ false };

	// The scene manager is only stored here. It is used later to find the shader manager when a
	// program is created, so it has to outlive that use.
	RenderSystem::RenderSystem( SceneManager * p_pSceneManager )
		: m_pMainContext( nullptr )
		, m_pCurrentContext( nullptr )
		, m_pCurrentProgram( nullptr )
		, m_pSceneManager( p_pSceneManager )
	{
		// The last constructed render system wins; the earlier one stays usable through its own
		// pointer but the static helpers no longer reach it.
		sm_singleton = this;
	}

	// Memberwise copy: the renderer lists are copied as weak references, whereas the clean-up
	// queue is copied as shared ones, so a renderer queued at that moment is held and cleaned by
	// both objects. The static members, including the published pointer, are untouched.
	RenderSystem::RenderSystem( RenderSystem const & p_other ) = default;

	RenderSystem & RenderSystem::operator=( RenderSystem const & p_other ) = default;

	RenderSystem::~RenderSystem()
	{
		// compare_exchange_strong takes its expected value by reference and writes to it on
		// failure, so a modifiable copy of this is needed.
		RenderSystem * l_pThis = this;
		// Compare and clear happen as one atomic step. If A is constructed and then B, destroying
		// A finds B published and changes nothing; destroying B then leaves null, and A is not
		// published again.
		sm_singleton.compare_exchange_strong( l_pThis, nullptr );
	}

	// Only fills the queue; the actual work waits for CleanupRenderersToCleanup. A second call
	// before that queues the living renderers once more.
	void RenderSystem::CleanupRenderers()
	{
		for ( std::weak_ptr< TextureRenderer > const & l_pEntry : m_arrayTextureRenderers )
		{
			// lock tests and takes ownership in one step, so the renderer cannot expire between
			// the test and the push. Expired entries are skipped here and stay in the list until
			// AppendRenderer drops them.
			if ( std::shared_ptr< TextureRenderer > l_pRenderer = l_pEntry.lock() )
			{
				m_arrayRenderersToCleanup.push_back( l_pRenderer );
			}
		}
	}

	void RenderSystem::CleanupRenderersToCleanup()
	{
		// Taken out first: a Cleanup may queue again, for the next frame.
		std::vector< std::shared_ptr< TextureRenderer > > l_arrayQueue;
		// The swap leaves the member empty, so a renderer queued during the loop goes into a
		// different vector and cannot invalidate the iteration.
		l_arrayQueue.swap( m_arrayRenderersToCleanup );

		for ( std::shared_ptr< TextureRenderer > const & l_pRenderer : l_arrayQueue )
		{
			// The local queue keeps its references until the method returns, so a renderer with no
			// other owner is destroyed after the whole queue has been cleaned, not in the middle
			// of the loop.
			l_pRenderer->Cleanup();
		}
	}

	// Works on whichever stack is current and does not select one, so the model-view mode must
	// already be set. Each successful call needs one RemoveTransformations to restore the saved
	// matrix.
	void RenderSystem::ApplyTransformations( Math::Point< float, 3 > const & p_position, Math::SquareMatrix< float, 4 > const & p_orientation )
	{
		Pipeline::PushMatrix();
		// Transforms multiply on the right, so the one issued last acts on a vertex first: the
		// orientation turns it, then the position moves it. With position (1, 0, 0) and a quarter
		// turn about z, the vertex (1, 0, 0) becomes (0, 1, 0) and then (1, 1, 0). Swapping the
		// two calls would turn the position as well.
		Pipeline::Translate( p_position );
		Pipeline::MultMatrix( p_orientation );
	}

	// The floats go to Pipeline::MultMatrix unchanged, with no transposition here. The pointer
	// must address 16 readable floats.
	void RenderSystem::ApplyTransformations( Math::Point< float, 3 > const & p_position, float const * p_pOrientation )
	{
		Pipeline::PushMatrix();
		Pipeline::Translate( p_position );
		Pipeline::MultMatrix( p_pOrientation );
	}

	void RenderSystem::RemoveTransformations()
	{
		// Pops the current mode's stack, so the mode must be the one that was current at the
		// matching push.
		Pipeline::PopMatrix();
	}

	void RenderSystem::BeginOverlaysRendering()
	{
		// The mode stays on projection until EndOverlaysRendering, so code that switches it while
		// drawing overlays has to switch back before the end call.
		Pipeline::MatrixMode( Pipeline::eProjection );
		Pipeline::PushMatrix();
		// Ortho multiplies the current matrix instead of replacing it, so the copy of the scene's
		// projection made by the push must be reset first.
		Pipeline::LoadIdentity();
		// Overlay coordinates run from 0 to 1 with the origin at the bottom left: x = 0 maps to -1
		// in clip space, 0.5 to 0 and 1 to 1. Depths from -1 to 1 are kept, so z = 0 lies in the
		// middle of the range.
		Pipeline::Ortho( 0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f );
	}

	void RenderSystem::EndOverlaysRendering()
	{
		// The pop comes before the mode change because it must act on the projection stack; in the
		// other order it would remove a model-view matrix and leave the overlay projection in
		// place.
		Pipeline::PopMatrix();
		Pipeline::MatrixMode( Pipeline::eModelView );
	}

	// Records the pointer without binding anything. The caller must set another program or null
	// before the current one is destroyed.
	void RenderSystem::SetCurrentShaderProgram( ShaderProgramBase * p_pProgram )
	{
		m_pCurrentProgram = p_pProgram;
	}

	void RenderSystem::SetMainContext( Context * p_pContext )
	{
		m_pMainContext = p_pContext;
	}

	void RenderSystem::AddContext( Context * p_pContext, RenderWindow * p_pWindow )
	{
		// Indexing inserts the window when it is new and overwrites its context otherwise; the
		// replaced context is not deleted.
		m_mapContexts[p_pWindow] = p_pContext;
	}

	Context * RenderSystem::GetContext( RenderWindow * p_pWindow )const
	{
		// find is used because indexing would insert an entry for an unknown window and is not
		// possible in a const method. A window registered with a null context gives the same
		// result as an unknown one.
		ContextMap::const_iterator l_it = m_mapContexts.find( p_pWindow );
		return l_it == m_mapContexts.end() ? nullptr : l_it->second;
	}

	std::shared_ptr< IndexBuffer > RenderSystem::CreateIndexBuffer()
	{
		// The atomic is read once into a local, so the null test and the call use the same pointer
		// even if another thread changes the published one in between.
		RenderSystem * l_pRenderSystem = sm_singleton;
		return l_pRenderSystem ? l_pRenderSystem->_createIndexBuffer() : std::shared_ptr< IndexBuffer >();
	}

	std::shared_ptr< VertexBuffer > RenderSystem::CreateVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount )
	{
		// Same single read as in CreateIndexBuffer. The element declarations and their count reach
		// the back-end unchecked, so the count must match the array.
		RenderSystem * l_pRenderSystem = sm_singleton;
		return l_pRenderSystem ? l_pRenderSystem->_createVertexBuffer( p_pElements, p_uiCount ) : std::shared_ptr< VertexBuffer >();
	}

	std::shared_ptr< TextureBufferObject > RenderSystem::CreateTextureBuffer()
	{
		RenderSystem * l_pRenderSystem = sm_singleton;
		return l_pRenderSystem ? l_pRenderSystem->_createTextureBuffer() : std::shared_ptr< TextureBufferObject >();
	}

	//*************************************************************************************************
	// Renderers

	template<> RenderSystem::RendererList< SubmeshRenderer > & RenderSystem::_getRendererList< SubmeshRenderer >() { return m_arraySubmeshRenderers; }
	// These specialisations tie each renderer class to its list, which lets CreateRenderer and
	// GetRenderers be written once. The general template has no body, so another class fails to
	// link. They must stay above the explicit instantiations further down, which use them.
	template<> RenderSystem::RendererList< TextureEnvironmentRenderer > & RenderSystem::_getRendererList< TextureEnvironmentRenderer >() { return m_arrayTexEnvRenderers; }
	template<> RenderSystem::RendererList< TextureRenderer > & RenderSystem::_getRendererList< TextureRenderer >() { return m_arrayTextureRenderers; }
	template<> RenderSystem::RendererList< PassRenderer > & RenderSystem::_getRendererList< PassRenderer >() { return m_arrayPassRenderers; }
	template<> RenderSystem::RendererList< CameraRenderer > & RenderSystem::_getRendererList< CameraRenderer >() { return m_arrayCameraRenderers; }
	template<> RenderSystem::RendererList< LightRenderer > & RenderSystem::_getRendererList< LightRenderer >() { return m_arrayLightRenderers; }
	template<> RenderSystem::RendererList< WindowRenderer > & RenderSystem::_getRendererList< WindowRenderer >() { return m_arrayWindowRenderers; }
	template<> RenderSystem::RendererList< OverlayRenderer > & RenderSystem::_getRendererList< OverlayRenderer >() { return m_arrayOverlayRenderers; }

	// The const versions serve GetRenderers, which is a const method. Both sets must name the same
	// list for a kind, or new renderers would be entered in one list and looked up in another.
	template<> RenderSystem::RendererList< SubmeshRenderer > const & RenderSystem::_getRendererList< SubmeshRenderer >()const { return m_arraySubmeshRenderers; }
	template<> RenderSystem::RendererList< TextureEnvironmentRenderer > const & RenderSystem::_getRendererList< TextureEnvironmentRenderer >()const { return m_arrayTexEnvRenderers; }
	template<> RenderSystem::RendererList< TextureRenderer > const & RenderSystem::_getRendererList< TextureRenderer >()const { return m_arrayTextureRenderers; }
	template<> RenderSystem::RendererList< PassRenderer > const & RenderSystem::_getRendererList< PassRenderer >()const { return m_arrayPassRenderers; }
	template<> RenderSystem::RendererList< CameraRenderer > const & RenderSystem::_getRendererList< CameraRenderer >()const { return m_arrayCameraRenderers; }
	template<> RenderSystem::RendererList< LightRenderer > const & RenderSystem::_getRendererList< LightRenderer >()const { return m_arrayLightRenderers; }
	template<> RenderSystem::RendererList< WindowRenderer > const & RenderSystem::_getRendererList< WindowRenderer >()const { return m_arrayWindowRenderers; }
	template<> RenderSystem::RendererList< OverlayRenderer > const & RenderSystem::_getRendererList< OverlayRenderer >()const { return m_arrayOverlayRenderers; }

	// Maps each class to its virtual factory, so the back-end's override runs. A new renderer kind
	// needs a list, both list getters, an entry here and the two explicit instantiations below.
	template<> std::shared_ptr< SubmeshRenderer > RenderSystem::_callRendererFactory< SubmeshRenderer >() { return _createSubmeshRenderer(); }
	template<> std::shared_ptr< TextureEnvironmentRenderer > RenderSystem::_callRendererFactory< TextureEnvironmentRenderer >() { return _createTexEnvRenderer(); }
	template<> std::shared_ptr< TextureRenderer > RenderSystem::_callRendererFactory< TextureRenderer >() { return _createTextureRenderer(); }
	template<> std::shared_ptr< PassRenderer > RenderSystem::_callRendererFactory< PassRenderer >() { return _createPassRenderer(); }
	template<> std::shared_ptr< CameraRenderer > RenderSystem::_callRendererFactory< CameraRenderer >() { return _createCameraRenderer(); }
	template<> std::shared_ptr< LightRenderer > RenderSystem::_callRendererFactory< LightRenderer >() { return _createLightRenderer(); }
	template<> std::shared_ptr< WindowRenderer > RenderSystem::_callRendererFactory< WindowRenderer >() { return _createWindowRenderer(); }
	template<> std::shared_ptr< OverlayRenderer > RenderSystem::_callRendererFactory< OverlayRenderer >() { return _createOverlayRenderer(); }

	template< class R >
	std::shared_ptr< R > RenderSystem::CreateRenderer()
	{
		// Held across the factory call and the list entry, so list order matches creation order
		// between threads and GetRenderers never sees a list while it is being changed.
		ScopedLock l_lock( m_mutex );
		std::shared_ptr< R > l_pReturn;

		if ( RenderSystem * l_pRenderSystem = sm_singleton )
		{
			l_pReturn = l_pRenderSystem->_callRendererFactory< R >();

			// An empty result is not recorded, since its weak reference would just be an expired
			// entry. The caller receives the empty pointer.
			if ( l_pReturn )
			{
				AppendRenderer( l_pRenderSystem->_getRendererList< R >(), l_pReturn );
			}
		}

		return l_pReturn;
	}

	template< class R >
	std::vector< std::shared_ptr< R > > RenderSystem::GetRenderers()const
	{
		// The same mutex as in CreateRenderer, because an append may erase entries or reallocate
		// the list being walked here.
		ScopedLock l_lock( m_mutex );
		std::vector< std::shared_ptr< R > > l_arrayReturn;

		for ( std::weak_ptr< R > const & l_pEntry : _getRendererList< R >() )
		{
			// The result holds shared references, so the returned renderers stay alive for as long
			// as the caller keeps the vector, even if their other owners let go.
			if ( std::shared_ptr< R > l_pRenderer = l_pEntry.lock() )
			{
				l_arrayReturn.push_back( l_pRenderer );
			}
		}

		return l_arrayReturn;
	}

	// The template bodies are visible only here, so these explicit instantiations provide the code
	// that callers elsewhere link against. A renderer class missing from this group cannot be
	// created from other source files.
	template std::shared_ptr< SubmeshRenderer > RenderSystem::CreateRenderer< SubmeshRenderer >();
	template std::shared_ptr< TextureEnvironmentRenderer > RenderSystem::CreateRenderer< TextureEnvironmentRenderer >();
	template std::shared_ptr< TextureRenderer > RenderSystem::CreateRenderer< TextureRenderer >();
	template std::shared_ptr< PassRenderer > RenderSystem::CreateRenderer< PassRenderer >();
	template std::shared_ptr< CameraRenderer > RenderSystem::CreateRenderer< CameraRenderer >();
	template std::shared_ptr< LightRenderer > RenderSystem::CreateRenderer< LightRenderer >();
	template std::shared_ptr< WindowRenderer > RenderSystem::CreateRenderer< WindowRenderer >();
	template std::shared_ptr< OverlayRenderer > RenderSystem::CreateRenderer< OverlayRenderer >();

	// The matching instantiations for listing; a kind needs an entry in both groups.
	template std::vector< std::shared_ptr< SubmeshRenderer > > RenderSystem::GetRenderers< SubmeshRenderer >()const;
	template std::vector< std::shared_ptr< TextureEnvironmentRenderer > > RenderSystem::GetRenderers< TextureEnvironmentRenderer >()const;
	template std::vector< std::shared_ptr< TextureRenderer > > RenderSystem::GetRenderers< TextureRenderer >()const;
	template std::vector< std::shared_ptr< PassRenderer > > RenderSystem::GetRenderers< PassRenderer >()const;
	template std::vector< std::shared_ptr< CameraRenderer > > RenderSystem::GetRenderers< CameraRenderer >()const;
	template std::vector< std::shared_ptr< LightRenderer > > RenderSystem::GetRenderers< LightRenderer >()const;
	template std::vector< std::shared_ptr< WindowRenderer > > RenderSystem::GetRenderers< WindowRenderer >()const;
	template std::vector< std::shared_ptr< OverlayRenderer > > RenderSystem::GetRenderers< OverlayRenderer >()const;

	//*************************************************************************************************
	// Shader objects and programs

	template< class T >
	std::shared_ptr< T > RenderSystem::_createLocked( std::shared_ptr< T > ( RenderSystem::*p_pfnFactory )() )
	{
		// The lock is taken before the published pointer is read and is released after the factory
		// returns, so shader object creations run one at a time.
		ScopedLock l_lock( m_mutex );
		RenderSystem * l_pRenderSystem = sm_singleton;
		// Calling a virtual function through a member pointer still dispatches on the object, so
		// the back-end's override runs although the pointer names the base class function.
		return l_pRenderSystem ? ( l_pRenderSystem->*p_pfnFactory )() : std::shared_ptr< T >();
	}

	// Each specialisation picks the factory for one language and stage. The header declares them
	// so that callers use these definitions; there is no general body, so another type fails to
	// link. Unlike renderers, the new objects are not entered in any list here.
	template<> std::shared_ptr< GlslShaderObject > RenderSystem::CreateVertexShader< GlslShaderObject >() { return _createLocked( &RenderSystem::_createGlslVertexShader ); }
	template<> std::shared_ptr< GlslShaderObject > RenderSystem::CreateFragmentShader< GlslShaderObject >() { return _createLocked( &RenderSystem::_createGlslFragmentShader ); }
	template<> std::shared_ptr< GlslShaderObject > RenderSystem::CreateGeometryShader< GlslShaderObject >() { return _createLocked( &RenderSystem::_createGlslGeometryShader ); }
	template<> std::shared_ptr< HlslShaderObject > RenderSystem::CreateVertexShader< HlslShaderObject >() { return _createLocked( &RenderSystem::_createHlslVertexShader ); }
	template<> std::shared_ptr< HlslShaderObject > RenderSystem::CreateFragmentShader< HlslShaderObject >() { return _createLocked( &RenderSystem::_createHlslFragmentShader ); }
	template<> std::shared_ptr< HlslShaderObject > RenderSystem::CreateGeometryShader< HlslShaderObject >() { return _createLocked( &RenderSystem::_createHlslGeometryShader ); }
	template<> std::shared_ptr< CgShaderObject > RenderSystem::CreateVertexShader< CgShaderObject >() { return _createLocked( &RenderSystem::_createCgVertexShader ); }
	template<> std::shared_ptr< CgShaderObject > RenderSystem::CreateFragmentShader< CgShaderObject >() { return _createLocked( &RenderSystem::_createCgFragmentShader ); }
	template<> std::shared_ptr< CgShaderObject > RenderSystem::CreateGeometryShader< CgShaderObject >() { return _createLocked( &RenderSystem::_createCgGeometryShader ); }

	template< class T >
	std::shared_ptr< T > RenderSystem::_createProgramLocked( std::shared_ptr< T > ( RenderSystem::*p_pfnFactory )( String const &, String const &, String const & )
		, void ( RenderSystem::*p_pfnAdd )( std::shared_ptr< T > const & )
		, String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
	{
		// One lock spans creation and registration, so another thread using these helpers cannot
		// create a program between the two steps.
		ScopedLock l_lock( m_mutex );
		std::shared_ptr< T > l_pReturn;

		if ( RenderSystem * l_pRenderSystem = sm_singleton )
		{
			// The file names are passed in the order vertex, fragment, geometry. All three are
			// strings, so the compiler would not notice a swap.
			l_pReturn = ( l_pRenderSystem->*p_pfnFactory )( p_strVertexFile, p_strFragmentFile, p_strGeometryFile );

			// Only a real program is registered; an empty result goes straight back to the caller.
			if ( l_pReturn )
			{
				( l_pRenderSystem->*p_pfnAdd )( l_pReturn );
			}
		}

		return l_pReturn;
	}

	std::shared_ptr< GlslShaderProgram > RenderSystem::CreateGlslShaderProgram( String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
	{
		// The program type is deduced from both member pointers, so pairing the factory of one
		// language with the registration of another does not compile.
		return _createProgramLocked( &RenderSystem::_createGlslShaderProgram, &RenderSystem::_addGlslShaderProgram, p_strVertexFile, p_strFragmentFile, p_strGeometryFile );
	}

	std::shared_ptr< HlslShaderProgram > RenderSystem::CreateHlslShaderProgram( String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
	{
		return _createProgramLocked( &RenderSystem::_createHlslShaderProgram, &RenderSystem::_addHlslShaderProgram, p_strVertexFile, p_strFragmentFile, p_strGeometryFile );
	}

	std::shared_ptr< CgShaderProgram > RenderSystem::CreateCgShaderProgram( String const & p_strVertexFile, String const & p_strFragmentFile, String const & p_strGeometryFile )
	{
		return _createProgramLocked( &RenderSystem::_createCgShaderProgram, &RenderSystem::_addCgShaderProgram, p_strVertexFile, p_strFragmentFile, p_strGeometryFile );
	}

	void RenderSystem::_addGlslShaderProgram( std::shared_ptr< GlslShaderProgram > const & p_pProgram )
	{
		// Uses the scene manager of the render system that created the program. When there is no
		// scene manager, material manager or shader manager, registration is skipped without an
		// error and the caller still receives the program.
		if ( ShaderManager * l_pShaderManager = ShaderManagerOf( m_pSceneManager ) )
		{
			l_pShaderManager->AddGLSLProgram( p_pProgram );
		}
	}

	void RenderSystem::_addHlslShaderProgram( std::shared_ptr< HlslShaderProgram > const & p_pProgram )
	{
		if ( ShaderManager * l_pShaderManager = ShaderManagerOf( m_pSceneManager ) )
		{
			l_pShaderManager->AddHLSLProgram( p_pProgram );
		}
	}

	void RenderSystem::_addCgShaderProgram( std::shared_ptr< CgShaderProgram > const & p_pProgram )
	{
		if ( ShaderManager * l_pShaderManager = ShaderManagerOf( m_pSceneManager ) )
		{
			l_pShaderManager->AddCgProgram( p_pProgram );
		}
	}

	//*************************************************************************************************
	// Attribute buffers

	template< typename T >
	std::shared_ptr< VertexAttribsBuffer< T > > RenderSystem::_createDefaultAttribsBuffer()
	{
		// Owned by a shared pointer from the start, so the buffer manager can be handed that
		// pointer and no path below leaks the buffer.
		std::shared_ptr< VertexAttribsBuffer< T > > l_pReturn( new VertexAttribsBuffer< T > );

		if ( !BufferManager::AddBuffer( l_pReturn ) )
		{
			// A refused buffer is released and an empty pointer returned, so callers never receive
			// a buffer the manager did not accept.
			l_pReturn.reset();
		}

		return l_pReturn;
	}

	// Default versions that a back-end may override. Only the element type matters here: the 1, 2,
	// 3 and 4 component functions for float all return the same kind of VertexAttribsBuffer< float
	// >, so the component count is not recorded in the buffer by this code.
	std::shared_ptr< VertexAttribsBuffer< bool > > RenderSystem::_create1BoolVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< bool >(); }
	std::shared_ptr< VertexAttribsBuffer< int > > RenderSystem::_create1IntVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< int >(); }
	std::shared_ptr< VertexAttribsBuffer< unsigned int > > RenderSystem::_create1UIntVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< unsigned int >(); }
	std::shared_ptr< VertexAttribsBuffer< float > > RenderSystem::_create1FloatVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< float >(); }
	std::shared_ptr< VertexAttribsBuffer< double > > RenderSystem::_create1DoubleVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< double >(); }
	std::shared_ptr< VertexAttribsBuffer< bool > > RenderSystem::_create2BoolVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< bool >(); }
	std::shared_ptr< VertexAttribsBuffer< int > > RenderSystem::_create2IntVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< int >(); }
	std::shared_ptr< VertexAttribsBuffer< unsigned int > > RenderSystem::_create2UIntVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< unsigned int >(); }
	std::shared_ptr< VertexAttribsBuffer< float > > RenderSystem::_create2FloatVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< float >(); }
	std::shared_ptr< VertexAttribsBuffer< double > > RenderSystem::_create2DoubleVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< double >(); }
	std::shared_ptr< VertexAttribsBuffer< bool > > RenderSystem::_create3BoolVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< bool >(); }
	std::shared_ptr< VertexAttribsBuffer< int > > RenderSystem::_create3IntVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< int >(); }
	std::shared_ptr< VertexAttribsBuffer< unsigned int > > RenderSystem::_create3UIntVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< unsigned int >(); }
	std::shared_ptr< VertexAttribsBuffer< float > > RenderSystem::_create3FloatVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< float >(); }
	std::shared_ptr< VertexAttribsBuffer< double > > RenderSystem::_create3DoubleVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< double >(); }
	std::shared_ptr< VertexAttribsBuffer< bool > > RenderSystem::_create4BoolVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< bool >(); }
	std::shared_ptr< VertexAttribsBuffer< int > > RenderSystem::_create4IntVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< int >(); }
	std::shared_ptr< VertexAttribsBuffer< unsigned int > > RenderSystem::_create4UIntVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< unsigned int >(); }
	std::shared_ptr< VertexAttribsBuffer< float > > RenderSystem::_create4FloatVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< float >(); }
	std::shared_ptr< VertexAttribsBuffer< double > > RenderSystem::_create4DoubleVertexAttribsBuffer( String const & ) { return _createDefaultAttribsBuffer< double >(); }
}
