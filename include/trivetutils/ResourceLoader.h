#pragma once

#include "trivetutils/Exception.h"
#include "trivetutils/Manager.h"
#include "trivetutils/String.h"

#include <memory>
#include <typeinfo>

namespace Trivet
{
	namespace Resources
	{
		//! The qualified name of a type as messages write it: "class Trivet3D::Material".
		String GetQualifiedClassName( std::type_info const & p_type );

		//! The name a loader's messages give to T; specialise it to spell a class differently.
		template< class T >
		struct ResourceClassName
		{
			static String Get()
			{
				return GetQualifiedClassName( typeid( T ) );
			}
		};

		//! The base of the loaders that read or write an element of type T.
		/*!
		Both operations refuse with ResourceLoadingError; a derived loader replaces what it supports.
		*/
		template< class T >
		class ResourceLoader
		{
		public:
			std::shared_ptr< T > LoadFromFile( Templates::Manager< T > * /*p_pManager*/, String const & /*p_strPath*/ )
			{
				TRIVET_THROW( ResourceLoadingError, "Le loader enregistré pour ce format ne prend pas en charge l'importation", "Trivet::Resources::ResourceLoader<" + ResourceClassName< T >::Get() + ">::LoadFromFile" );
			}

			bool SaveToFile( String const & /*p_strPath*/, std::shared_ptr< T > /*p_element*/ )
			{
				TRIVET_THROW( ResourceLoadingError, "Le loader enregistré pour ce format ne prend pas en charge l'exportation", "Trivet::Resources::ResourceLoader<" + ResourceClassName< T >::Get() + ">::SaveToFile" );
			}
		};
	}
}
