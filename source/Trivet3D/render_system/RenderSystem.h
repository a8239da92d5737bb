#pragma once

#include "Trivet3D/render_system/PrimitiveType.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/RecursiveMutex.h"
#include "trivetutils/String.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Trivet
{
	namespace Math
	{
		class Colour;
		template< typename T, uint32_t N > class Point;
		template< typename T, uint32_t N > class SquareMatrix;
	}
}

namespace Trivet3D
{
	class Context;
	class RenderWindow;
	class SceneManager;

	class SubmeshRenderer;
	class TextureEnvironmentRenderer;
	class TextureRenderer;
	class PassRenderer;
	class CameraRenderer;
	class LightRenderer;
	class WindowRenderer;
	class OverlayRenderer;

	class ShaderProgramBase;
	class GlslShaderObject;
	class HlslShaderObject;
	class CgShaderObject;
	class GlslShaderProgram;
	class HlslShaderProgram;
	class CgShaderProgram;

	class IndexBuffer;
	class VertexBuffer;
	class TextureBufferObject;
	template< typename T > class VertexAttribsBuffer;
	struct BufferElementDeclaration;

	//! The drawing back-end: every renderer, GPU buffer and shader object of the engine comes from it.
	/*!
	Each render-system plug-in derives its own class; constructing it publishes it as the process-wide
	render system (GetSingletonPtr), and destroying the published one withdraws it.
	Renderers, shader objects and programs are created through the static helpers, which take the
	creation lock and give an empty pointer while no render system exists. The render system remembers
	the renderers of each kind, in creation order, without keeping them alive: a renderer lives as long
	as the objects it draws, and a renderer queued for clean-up until it has been cleaned.
	*/
	class RenderSystem : public MemoryTraced< RenderSystem >
	{
	public:
		template< class R > using RendererList = std::vector< std::weak_ptr< R > >;
		typedef std::map< RenderWindow *, Context * > ContextMap;

	public:
		//! Publishes the new render system in place of any earlier one.
		explicit RenderSystem( SceneManager * p_pSceneManager );
		//! Shares the renderers and contexts of the other; the published render system does not change.
		RenderSystem( RenderSystem const & p_other );
		RenderSystem & operator=( RenderSystem const & p_other );
		//! Withdraws the published render system when it is this one.
		virtual ~RenderSystem();

		//! Sets up the API and the capability flags once; back-ends return at once when already initialised.
		virtual void Initialise() = 0;
		//! Releases the back-end's API objects.
		virtual void Delete() = 0;
		//! Queues every living texture renderer for clean-up.
		virtual void CleanupRenderers();
		//! Cleans the queued renderers in queue order and empties the queue.
		virtual void CleanupRenderersToCleanup();
		//! Pushes the model-view matrix, then translates by the position and multiplies by the orientation.
		virtual void ApplyTransformations( Trivet::Math::Point< float, 3 > const & p_position, Trivet::Math::SquareMatrix< float, 4 > const & p_orientation );
		//! The same, with the orientation as 16 floats row after row.
		virtual void ApplyTransformations( Trivet::Math::Point< float, 3 > const & p_position, float const * p_pOrientation );
		//! Pops the matrix pushed by ApplyTransformations.
		virtual void RemoveTransformations();
		//! Pushes an orthographic projection of the unit square for the overlays.
		virtual void BeginOverlaysRendering();
		//! Pops the overlays' projection and makes the model-view matrix current.
		virtual void EndOverlaysRendering();
		virtual void RenderAmbientLight( Trivet::Math::Colour const & p_clColour ) = 0;
		//! Reserves a light slot: its index, or -1 when none is free.
		virtual int LockLight() = 0;
		virtual void UnlockLight( int p_iIndex ) = 0;
		//! Draws from the bound vertex and index buffers.
		virtual void DrawIndexedPrimitives( ePRIMITIVE_TYPE p_eType, unsigned int p_uiMinIndex, unsigned int p_uiVertexCount, unsigned int p_uiStartIndex, unsigned int p_uiPrimitiveCount ) = 0;
		//! Stores the program (null for none) as the current one.
		virtual void SetCurrentShaderProgram( ShaderProgramBase * p_pProgram );

		static RenderSystem * GetSingletonPtr()
		{
			return sm_singleton;
		}

		SceneManager * GetSceneManager()const { return m_pSceneManager; }
		Context * GetMainContext()const { return m_pMainContext; }
		Context * GetCurrentContext()const { return m_pCurrentContext; }
		ShaderProgramBase * GetCurrentShaderProgram()const { return m_pCurrentProgram; }

		void SetMainContext( Context * p_pContext );
		//! Sets the window's context, replacing an earlier one.
		void AddContext( Context * p_pContext, RenderWindow * p_pWindow );
		//! The context of the window, or null.
		Context * GetContext( RenderWindow * p_pWindow )const;

		//! Static buffer factories; empty without a render system. They take no lock.
		static std::shared_ptr< IndexBuffer > CreateIndexBuffer();
		static std::shared_ptr< VertexBuffer > CreateVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount );
		static std::shared_ptr< TextureBufferObject > CreateTextureBuffer();

		//! A new renderer of kind R (one of the eight renderer classes), entered in that kind's list.
		//! Empty without a render system or when the back-end gives none.
		template< class R > static std::shared_ptr< R > CreateRenderer();
		//! The living renderers of kind R, in creation order.
		template< class R > std::vector< std::shared_ptr< R > > GetRenderers()const;
		//! The number of renderers queued for clean-up.
		std::size_t GetRenderersToCleanupCount()const { return m_arrayRenderersToCleanup.size(); }

		//! A new shader stage object of language T (GlslShaderObject, HlslShaderObject or CgShaderObject).
		template< class T > static std::shared_ptr< T > CreateVertexShader();
		template< class T > static std::shared_ptr< T > CreateFragmentShader();
		template< class T > static std::shared_ptr< T > CreateGeometryShader();

		//! A new program of that language, registered with the shader manager; empty when the back-end
		//! cannot run the language.
		static std::shared_ptr< GlslShaderProgram > CreateGlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		static std::shared_ptr< HlslShaderProgram > CreateHlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		static std::shared_ptr< CgShaderProgram > CreateCgShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );

		static bool UseMultiTexturing() { return sm_useMultiTexturing; }
		static bool IsInitialised() { return sm_initialised; }
		static bool UseShaders() { return sm_useShaders; }
		static bool ForceShaders() { return sm_forceShaders; }
		static bool HasGeometryShader() { return sm_useGeometryShaders; }

	protected:
		virtual std::shared_ptr< GlslShaderObject > _createGlslVertexShader() = 0;
		virtual std::shared_ptr< GlslShaderObject > _createGlslFragmentShader() = 0;
		virtual std::shared_ptr< GlslShaderObject > _createGlslGeometryShader() = 0;
		virtual std::shared_ptr< HlslShaderObject > _createHlslVertexShader() = 0;
		virtual std::shared_ptr< HlslShaderObject > _createHlslFragmentShader() = 0;
		virtual std::shared_ptr< HlslShaderObject > _createHlslGeometryShader() = 0;
		virtual std::shared_ptr< CgShaderObject > _createCgVertexShader() = 0;
		virtual std::shared_ptr< CgShaderObject > _createCgFragmentShader() = 0;
		virtual std::shared_ptr< CgShaderObject > _createCgGeometryShader() = 0;

		virtual std::shared_ptr< GlslShaderProgram > _createGlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile ) = 0;
		virtual std::shared_ptr< HlslShaderProgram > _createHlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile ) = 0;
		virtual std::shared_ptr< CgShaderProgram > _createCgShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile ) = 0;

		//! Renderer factories: a new renderer whose target is not set yet.
		virtual std::shared_ptr< SubmeshRenderer > _createSubmeshRenderer() = 0;
		virtual std::shared_ptr< TextureEnvironmentRenderer > _createTexEnvRenderer() = 0;
		virtual std::shared_ptr< TextureRenderer > _createTextureRenderer() = 0;
		virtual std::shared_ptr< PassRenderer > _createPassRenderer() = 0;
		virtual std::shared_ptr< CameraRenderer > _createCameraRenderer() = 0;
		virtual std::shared_ptr< LightRenderer > _createLightRenderer() = 0;
		virtual std::shared_ptr< WindowRenderer > _createWindowRenderer() = 0;
		virtual std::shared_ptr< OverlayRenderer > _createOverlayRenderer() = 0;

		//! Buffer factories: a new buffer already registered with the buffer manager, or empty.
		virtual std::shared_ptr< IndexBuffer > _createIndexBuffer() = 0;
		virtual std::shared_ptr< VertexBuffer > _createVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount ) = 0;
		virtual std::shared_ptr< TextureBufferObject > _createTextureBuffer() = 0;

		//! Attribute buffers bound to the named shader attribute; the engine's versions ignore the name and
		//! the component count.
		virtual std::shared_ptr< VertexAttribsBuffer< bool > > _create1BoolVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< int > > _create1IntVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< unsigned int > > _create1UIntVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< float > > _create1FloatVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< double > > _create1DoubleVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< bool > > _create2BoolVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< int > > _create2IntVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< unsigned int > > _create2UIntVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< float > > _create2FloatVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< double > > _create2DoubleVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< bool > > _create3BoolVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< int > > _create3IntVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< unsigned int > > _create3UIntVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< float > > _create3FloatVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< double > > _create3DoubleVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< bool > > _create4BoolVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< int > > _create4IntVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< unsigned int > > _create4UIntVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< float > > _create4FloatVertexAttribsBuffer( Trivet::String const & p_strArg );
		virtual std::shared_ptr< VertexAttribsBuffer< double > > _create4DoubleVertexAttribsBuffer( Trivet::String const & p_strArg );

		//! Hand a new program to the shader manager of the scene manager's material manager.
		void _addGlslShaderProgram( std::shared_ptr< GlslShaderProgram > const & p_pProgram );
		void _addHlslShaderProgram( std::shared_ptr< HlslShaderProgram > const & p_pProgram );
		void _addCgShaderProgram( std::shared_ptr< CgShaderProgram > const & p_pProgram );

	private:
		template< class R > RendererList< R > & _getRendererList();
		template< class R > RendererList< R > const & _getRendererList()const;
		template< class R > std::shared_ptr< R > _callRendererFactory();
		template< typename T > std::shared_ptr< VertexAttribsBuffer< T > > _createDefaultAttribsBuffer();
		//! Calls the factory on the render system, if any, under the creation lock.
		template< class T > static std::shared_ptr< T > _createLocked( std::shared_ptr< T > ( RenderSystem::*p_pfnFactory )() );
		//! Calls the program factory on the render system, if any, under the creation lock, and hands the
		//! new program to the shader manager.
		template< class T > static std::shared_ptr< T > _createProgramLocked( std::shared_ptr< T > ( RenderSystem::*p_pfnFactory )( Trivet::String const &, Trivet::String const &, Trivet::String const & )
			, void ( RenderSystem::*p_pfnAdd )( std::shared_ptr< T > const & )
			, Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );

	protected:
		//! The one render system; written by the constructor and the destructor, read from any thread.
		static std::atomic< RenderSystem * > sm_singleton;
		//! Guards every creation of renderers, shader objects and shader programs.
		static Trivet::MultiThreading::RecursiveMutex m_mutex;

		//! Capability flags: read by the engine, written by back-ends (normally in Initialise).
		static std::atomic< bool > sm_useMultiTexturing;
		static std::atomic< bool > sm_initialised;
		//! The software matrix functions work only while it is set.
		static std::atomic< bool > sm_useShaders;
		//! Every draw must go through a shader program.
		static std::atomic< bool > sm_forceShaders;
		static std::atomic< bool > sm_useGeometryShaders;

		RendererList< SubmeshRenderer > m_arraySubmeshRenderers;
		RendererList< TextureEnvironmentRenderer > m_arrayTexEnvRenderers;
		RendererList< TextureRenderer > m_arrayTextureRenderers;
		RendererList< PassRenderer > m_arrayPassRenderers;
		RendererList< LightRenderer > m_arrayLightRenderers;
		RendererList< WindowRenderer > m_arrayWindowRenderers;
		RendererList< CameraRenderer > m_arrayCameraRenderers;
		RendererList< OverlayRenderer > m_arrayOverlayRenderers;
		//! Kept alive until cleaned.
		std::vector< std::shared_ptr< TextureRenderer > > m_arrayRenderersToCleanup;
		//! Neither the windows nor the contexts are owned.
		ContextMap m_mapContexts;
		Context * m_pMainContext;
		//! Read and written by back-ends only.
		Context * m_pCurrentContext;
		//! Not owned.
		ShaderProgramBase * m_pCurrentProgram;
		//! Not owned.
		SceneManager * m_pSceneManager;
	};

	template<> std::shared_ptr< GlslShaderObject > RenderSystem::CreateVertexShader< GlslShaderObject >();
	template<> std::shared_ptr< GlslShaderObject > RenderSystem::CreateFragmentShader< GlslShaderObject >();
	template<> std::shared_ptr< GlslShaderObject > RenderSystem::CreateGeometryShader< GlslShaderObject >();
	template<> std::shared_ptr< HlslShaderObject > RenderSystem::CreateVertexShader< HlslShaderObject >();
	template<> std::shared_ptr< HlslShaderObject > RenderSystem::CreateFragmentShader< HlslShaderObject >();
	template<> std::shared_ptr< HlslShaderObject > RenderSystem::CreateGeometryShader< HlslShaderObject >();
	template<> std::shared_ptr< CgShaderObject > RenderSystem::CreateVertexShader< CgShaderObject >();
	template<> std::shared_ptr< CgShaderObject > RenderSystem::CreateFragmentShader< CgShaderObject >();
	template<> std::shared_ptr< CgShaderObject > RenderSystem::CreateGeometryShader< CgShaderObject >();
}
