#pragma once

#include "Trivet3D/render_system/PrimitiveType.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include <memory>

namespace Trivet3D
{
	//! An engine object of class T drawn by a back-end renderer of class R.
	/*!
	The renderer comes from the render system when the object is built, and targets the object. Without a
	render system the object has no renderer and GetRenderer gives an empty pointer.
	A copy shares the renderer of its source, whose target stays the source; when the source is destroyed,
	the renderer's target becomes null.
	The derived class passes its own this to the constructor (the object is still being built, so the
	renderer must not read its target before the derived constructor has finished).
	*/
	template< class T, class R >
	class Renderable
	{
	public:
		typedef R renderer_type;
		typedef std::shared_ptr< R > renderer_ptr;

	public:
		virtual ~Renderable()
		{
			_forgetRenderer();
		}

		virtual void Render( ePRIMITIVE_TYPE p_eDisplayMode ) = 0;

		virtual void EndRender()
		{
		}

		virtual void Render2D()
		{
		}

		renderer_ptr GetRenderer()const
		{
			return m_pRenderer;
		}

	protected:
		explicit Renderable( T * p_pObject )
			: m_pObject( p_pObject )
			, m_pRenderer( RenderSystem::CreateRenderer< R >() )
		{
			if ( m_pRenderer )
			{
				m_pRenderer->SetTarget( p_pObject );
			}
		}

		//! For the copy constructors of derived classes: shares the source's renderer.
		Renderable( T * p_pObject, Renderable const & p_other )
			: m_pObject( p_pObject )
			, m_pRenderer( p_other.m_pRenderer )
		{
		}

		//! A copy that does not know its object never clears the renderer's target.
		Renderable( Renderable const & p_other )
			: m_pObject( nullptr )
			, m_pRenderer( p_other.m_pRenderer )
		{
		}

		Renderable & operator=( Renderable const & p_other )
		{
			if ( this != &p_other )
			{
				_forgetRenderer();
				m_pRenderer = p_other.m_pRenderer;
			}

			return *this;
		}

	private:
		void _forgetRenderer()
		{
			if ( m_pRenderer )
			{
				m_pRenderer->ForgetTarget( m_pObject );
			}
		}

	private:
		//! The complete object, as given by the derived class; not owned.
		T * m_pObject;

	protected:
		renderer_ptr m_pRenderer;
	};
}
